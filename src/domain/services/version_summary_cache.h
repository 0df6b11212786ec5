#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/filesystem/cache_file.h"
#include "core/filesystem/file_walk.h"
#include "data/models/version_model.h"
#include "domain/services/version_record_copy.h"

namespace kivo {

class VaultPaths;

// The records of a project's versions without their digests, kept in the
// vault's cache folder so that a listing of the versions reads no record it
// read before: a record holds one digest per stored file, a list shows a few
// hundred bytes of it.
//
// Each entry, per version directory name, remembers the status of the
// "meta.json" it was read from, when that reading began and the SHA-256 of
// the file's bytes. It stands for the record file under the trust rule of
// the other record caches (DigestCache::trusted, or the same bytes when the
// entry is too young for that). A missing, foreign or damaged cache file
// loads as empty. Not thread-safe to change; find() may run concurrently.
class VersionSummaryCache {
 public:
  struct Entry {
    FileStat stat;
    std::int64_t madeAtNs = 0;
    RawDigest recordDigest{};
    VersionModel summary;  // fileHashes empty
  };

  VersionSummaryCache() = default;

  // The cache stored in `file`, or an empty one. Never fails.
  static VersionSummaryCache load(const std::filesystem::path& file);

  // Where the vault keeps project `projectId`'s cache
  // (".cache/records/<project id>.summaries.bin"), or nullopt when it cannot
  // hold one. Never fails.
  static std::optional<std::filesystem::path> locationFor(const VaultPaths& paths, std::string_view projectId);

  // The entry of directory `name` when it stands for `recordFile`; nullptr
  // otherwise. An entry too young to be trusted by the file's status is
  // checked by hashing the file; `bytesChecked` then says so, and the caller
  // may record the entry again as of a moment before `recordFile.stat` was
  // taken. Never fails.
  const Entry* find(const std::string& name, const RecordFile& recordFile, bool& bytesChecked) const;

  // Puts `entry` in place of whatever `name` held.
  void put(const std::string& name, Entry entry);

  // Whether this holds exactly the names and entries of `other`'s.
  bool sameEntriesAs(const VersionSummaryCache& other) const;

  // Replaces `file` with these entries. Failures are ignored.
  void save(const std::filesystem::path& file) const;

  // Adds to project `projectId`'s cache the summary of `record`, the record
  // just written to its version's "meta.json", with that file's status and
  // the digest of its bytes read after `nowNs`, so that the next listing
  // hashes the file at most. Failures are ignored.
  static void remember(const VaultPaths& paths, const std::string& projectId, const VersionModel& record,
                       std::int64_t nowNs);

 private:
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kivo
