#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/filesystem/baseline_digests.h"
#include "core/filesystem/file_walk.h"
#include "data/models/version_model.h"

namespace kivo {

// A binary copy of one version record, kept in the vault's cache folder so
// that reading an unchanged record again skips its JSON: a record holds one
// digest per stored file, and the current version's record is read by every
// change scan and commit.
//
// The copy remembers the status of the "meta.json" it was made from (size,
// modification and status-change times, inode, device) and when it was made.
// It stands for the record only while DigestCache::trusted holds for that
// status and the moment the copy was made. A missing, foreign, damaged or
// stale copy is never trusted.

// The record of `version` in `copyFile` when the copy holds that version and
// stands for a record file of status `recordStat`; nullopt otherwise. Never
// fails.
std::optional<VersionModel> readVersionRecordCopy(const std::filesystem::path& copyFile, std::string_view version,
                                                  const FileStat& recordStat);

// The digests of that same record, viewed in the copy without decoding them
// one by one (see BaselineDigests), under the same conditions; nullopt
// otherwise. Never fails.
std::optional<BaselineDigests> readVersionRecordDigests(const std::filesystem::path& copyFile,
                                                        std::string_view version, const FileStat& recordStat);

// Replaces `copyFile` with a copy of `record`, read from a record file of
// status `recordStat` taken after `madeAtNs` (DigestCache::nowNs()).
// Failures are ignored: the copy only saves work.
void writeVersionRecordCopy(const std::filesystem::path& copyFile, const VersionModel& record,
                            const FileStat& recordStat, std::int64_t madeAtNs);

}  // namespace kivo
