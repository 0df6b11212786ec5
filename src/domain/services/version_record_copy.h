#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/filesystem/baseline_digests.h"
#include "core/filesystem/file_walk.h"
#include "data/models/version_model.h"

namespace kivo {

class VaultPaths;

// A binary copy of one version record, kept in the vault's cache folder so
// that reading an unchanged record again skips its JSON: a record holds one
// digest per stored file, and the current version's record is read by every
// change scan and commit.
//
// The copy remembers the status of the "meta.json" it was made from (size,
// modification and status-change times, inode, device), when it was made and
// the SHA-256 of the record file's bytes. It stands for the record only while
// the file keeps that status and either DigestCache::trusted holds for the
// moment the copy was made, or the file still holds exactly those bytes (a
// copy made as the record is written is younger than the file system's
// timestamp tick, so it is checked by hashing the file rather than decoding
// it). A missing, foreign, damaged or stale copy is never trusted.

// A version's record file: its path and the status lstat gave for it before
// it was read.
struct RecordFile {
  std::filesystem::path path;
  FileStat stat;
};

// The record of `version` in `copyFile` when the copy holds that version and
// stands for `recordFile`; nullopt otherwise. Never fails.
std::optional<VersionModel> readVersionRecordCopy(const std::filesystem::path& copyFile, std::string_view version,
                                                  const RecordFile& recordFile);

// The digests of that same record, viewed in the copy without decoding them
// one by one (see BaselineDigests), under the same conditions; nullopt
// otherwise. Never fails.
// With `checkBytes`, the record file is hashed even when its status alone
// would be trusted, so that bytes damaged in place are never taken for the
// record (a check of the vault wants that; about 1 ms for a 1.8 MB record).
std::optional<BaselineDigests> readVersionRecordDigests(const std::filesystem::path& copyFile,
                                                        std::string_view version, const RecordFile& recordFile,
                                                        bool checkBytes = false);

// Replaces `copyFile` with a copy of `record`, read from (or just written
// to) a record file of status `recordStat` holding `recordText`, whose reading
// (or writing) began at `madeAtNs` (DigestCache::nowNs()). Failures are
// ignored: the copy only saves work.
void writeVersionRecordCopy(const std::filesystem::path& copyFile, const VersionModel& record,
                            const FileStat& recordStat, std::string_view recordText, std::int64_t madeAtNs);
// The same, given the SHA-256 (hex) of the record file's text instead of the text.
void writeVersionRecordCopyOfDigest(const std::filesystem::path& copyFile, const VersionModel& record,
                                    const FileStat& recordStat, std::string_view recordSha256,
                                    std::int64_t madeAtNs);

// Where the vault keeps project `projectId`'s copy
// (VaultPaths::getVersionRecordCopyFile), or nullopt when it cannot hold one.
// Never fails.
std::optional<std::filesystem::path> versionRecordCopyLocation(const VaultPaths& paths, std::string_view projectId);

// The status lstat gives for a record file that is a regular file, nullopt
// otherwise (missing, linked or of another kind). Never fails.
std::optional<FileStat> recordFileStat(const std::filesystem::path& file);

}  // namespace kivo
