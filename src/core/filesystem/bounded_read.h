#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

// The most bytes of one file that the diff and the file preview read into
// memory. Larger files are judged (binary or text) by this prefix only.
inline constexpr std::size_t kMaxReadBytes = 8 * 1024 * 1024;

// The first bytes of a file; `cut` when the file holds more than were read.
struct BoundedContent {
  std::string bytes;
  bool cut = false;

  bool operator==(const BoundedContent&) const = default;
};

// Reads at most `limit` bytes of `file` in chunks and notes whether more follow.
// Returns nothing when the file does not exist (or a parent is not a
// directory). Other failures (a directory, no permission, an I/O error) throw
// std::filesystem::filesystem_error. Thread-safe.
std::optional<BoundedContent> readBounded(const std::filesystem::path& file,
                                          std::size_t limit = kMaxReadBytes);

}  // namespace kivo
