/*
 * Reads the names, kinds and inode numbers of a directory in one pass and answers lookups by name
 * from memory. listDirectoryInodes collects the entries, checks the listed numbers against one
 * real status, then sorts by name, the order find needs for its binary search. The names lie end
 * to end in one string, and each entry holds its offset and size there. A read that fails midway
 * gives no listing rather than a partial one.
 */
#include "core/platform/directory_inodes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kivo {

std::optional<DirectoryInodes::Found> DirectoryInodes::find(std::string_view name) const {
  const auto nameOf = [&](const Entry& entry) { return std::string_view(names_).substr(entry.nameAt, entry.nameSize); };
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [&](const Entry& entry, std::string_view wanted) { return nameOf(entry) < wanted; });
  // lower_bound stops at the first name not less than the wanted one, which may be a different
  // name.
  if (it == entries_.end() || nameOf(*it) != name) return std::nullopt;
  return Found{it->kind, it->inode};
}

std::optional<DirectoryInodes> listDirectoryInodes(const UniqueFd& directoryHandle, const std::filesystem::path&) {
  const int dirFd = directoryHandle.get();
  struct stat directory {};
  if (::fstat(dirFd, &directory) != 0) return std::nullopt;
  // The listing reads through a descriptor of its own, so `dirFd` keeps its place.
  const int listed = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
  if (dir == nullptr) {
    // fdopendir takes the descriptor over only when it succeeds.
    if (listed >= 0) ::close(listed);
    return std::nullopt;
  }
  DirectoryInodes listing;
  listing.device_ = static_cast<std::uint64_t>(directory.st_dev);
  errno = 0;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    const auto kind = item->d_type == DT_REG       ? DirectoryInodes::Kind::regular
                      : item->d_type == DT_UNKNOWN ? DirectoryInodes::Kind::unknown
                                                   : DirectoryInodes::Kind::other;
    // The offset is taken before the name is appended: "a.txt" and then "bc" get offsets 0 and 5,
    // sizes 5 and 2.
    listing.entries_.push_back({static_cast<std::uint32_t>(listing.names_.size()),
                                static_cast<std::uint32_t>(name.size()), kind,
                                static_cast<std::uint64_t>(item->d_ino)});
    listing.names_ += name;
    // Cleared again because the appends above may change errno, which after the loop must speak
    // for readdir alone.
    errno = 0;
  }
  const bool complete = errno == 0;
  ::closedir(dir);
  if (!complete) return std::nullopt;
  // Some file systems (overlays, network ones) list other numbers than
  // their status gives: one regular file tells which kind this is.
  const auto probe = std::find_if(listing.entries_.begin(), listing.entries_.end(),
                                  [](const auto& entry) { return entry.kind == DirectoryInodes::Kind::regular; });
  // Without a regular file, or when its status cannot be read, the listing is accepted unchecked.
  if (probe != listing.entries_.end()) {
    // A copy, because fstatat needs a terminated string and names_ has no separators.
    const std::string name = listing.names_.substr(probe->nameAt, probe->nameSize);
    struct stat status {};
    if (::fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        (static_cast<std::uint64_t>(status.st_ino) != probe->inode ||
         static_cast<std::uint64_t>(status.st_dev) != listing.device_)) {
      return std::nullopt;
    }
  }
  // Sorting moves only the entries; the string stays as it is, so the offsets remain valid.
  const std::string_view names = listing.names_;
  std::sort(listing.entries_.begin(), listing.entries_.end(), [&](const auto& a, const auto& b) {
    return names.substr(a.nameAt, a.nameSize) < names.substr(b.nameAt, b.nameSize);
  });
  return listing;
}

}  // namespace kivo
