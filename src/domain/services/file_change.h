#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/ignore_rules.h"

namespace kivo {

// How a working file differs from the version it is compared with.
enum class FileChangeType { added, modified, deleted };

// "added", "modified" or "deleted".
std::string_view name(FileChangeType type);
// The type with that name (exact), or nothing for any other text.
std::optional<FileChangeType> fileChangeTypeFromName(std::string_view text);

// One changed file. `sizeBytes` is the current size of an added or modified
// file; `hash` the current digest of a modified file; both absent otherwise.
// Immutable value.
struct FileChange {
  std::string path;  // relative to the working folder, "/"-separated
  FileChangeType type = FileChangeType::added;
  std::optional<std::int64_t> sizeBytes;
  std::optional<std::string> hash;

  bool operator==(const FileChange&) const = default;
};

// The differences between a working folder and a version. Three empty lists
// mean "no changes". Immutable value.
struct ChangeSummary {
  std::vector<FileChange> added;
  std::vector<FileChange> modified;
  std::vector<FileChange> deleted;
  // What the ignore rules left out of the scan; not a change.
  IgnoredTally ignored{};

  // Entries of the three lists together.
  std::size_t totalChanged() const { return added.size() + modified.size() + deleted.size(); }
  bool hasChanges() const { return totalChanged() > 0; }
  // A new list: the added, then the modified, then the deleted entries.
  std::vector<FileChange> all() const;

  bool operator==(const ChangeSummary&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::FileChange> {
  std::size_t operator()(const kivo::FileChange& change) const noexcept;
};

template <>
struct std::hash<kivo::ChangeSummary> {
  std::size_t operator()(const kivo::ChangeSummary& summary) const noexcept;
};
