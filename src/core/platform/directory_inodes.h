#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_handle.h"

namespace kivo {

// What one read of a directory's listing tells about its entries: per name,
// whether it is a regular file and its inode number, without taking the
// status of each entry. Immutable once listed.
class DirectoryInodes {
 public:
  enum class Kind { regular, other, unknown };
  struct Found {
    Kind kind;
    std::uint64_t inode;
  };

  // The entry called `name`, or nullopt when the listing has none of that
  // exact name.
  std::optional<Found> find(std::string_view name) const;
  // The device of the directory, which its regular files share.
  std::uint64_t device() const { return device_; }

 private:
  friend std::optional<DirectoryInodes> listDirectoryInodes(const UniqueFd& dir, const std::filesystem::path& path);
  struct Entry {
    std::uint32_t nameAt, nameSize;
    Kind kind;
    std::uint64_t inode;
  };
  std::string names_;
  std::vector<Entry> entries_;  // sorted by name
  std::uint64_t device_ = 0;
};

// The listing of the directory open as `dirFd` (`path` names it), read
// once. Nullopt when the directory cannot be listed, or where the system's
// listing gives no inode numbers, or gives one that differs from the status
// of the same file (checked on one regular file): the caller then takes
// each entry's status. Never fails.
std::optional<DirectoryInodes> listDirectoryInodes(const UniqueFd& dir, const std::filesystem::path& path);

}  // namespace kivo
