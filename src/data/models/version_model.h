#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/file_hashes.h"
#include "core/support/json_fwd.h"
#include "core/support/local_time.h"

namespace kivo {

// The record of one immutable snapshot, stored as the version directory's
// "meta.json" and never changed after the snapshot is written. Immutable value.
struct VersionModel {
  std::string version;  // "MAJOR.MINOR.PATCH", the name of the version directory
  std::string message;
  LocalDateTime createdAt;
  std::vector<std::string> completedGoalIds;
  std::vector<std::string> tags;
  std::optional<std::string> authorNote;
  std::int64_t fileCount = 0;
  std::int64_t totalSizeBytes = 0;
  FileHashes fileHashes;  // relative path -> SHA-256 digest, in the order the files were stored

  // Builds the record from a decoded version "meta.json". "version", "message"
  // and "created_at" are required; the lists fall back to empty, the author
  // note to absent, the counts to 0 and the digests to an empty map.
  // Fails with FormatError naming the key when a required key is missing or
  // null or a value has the wrong type (a digest that is not text included).
  // Fails with GeneralError naming the path when a "file_hashes" key is not a
  // safe relative path (absolute, "..", empty segment, drive prefix, "\"), so
  // no record can lead a reader outside the snapshot or the working folder.
  // Takes the record by value: a record read from disk is moved in, and its
  // digest texts are moved into fileHashes instead of copied.
  static VersionModel fromJson(Json json);

  // All nine keys in declaration order; "author_note" is null when absent and
  // "file_hashes" keeps the stored order.
  Json toJson() const;

  bool operator==(const VersionModel&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::VersionModel> {
  std::size_t operator()(const kivo::VersionModel& version) const noexcept;
};
