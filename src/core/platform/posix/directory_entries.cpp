/*
 * Works on directory entries, either relative to an open directory descriptor or by whole path,
 * with one system call behind nearly every function; failure comes back as false or as a UniqueFd
 * that is not ok(). The descriptor forms stay with the same directory even if its path is renamed
 * meanwhile. DirectoryListing takes over such a descriptor, wraps it in a stream and hands out one
 * entry at a time; ok() must be true before next() is called.
 */
#include "core/platform/directory_entries.h"

#include <dirent.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/posix/stat_status.h"

namespace kivo {

UniqueFd openFileAt(const UniqueFd& dir, const char* name, int flags, std::uint32_t mode) {
  return UniqueFd(::openat(dir.get(), name, flags | O_CLOEXEC, static_cast<mode_t>(mode)));
}

UniqueFd openDirectoryAt(const UniqueFd& dir, const char* name) {
  return UniqueFd(::openat(dir.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// O_NOFOLLOW refuses a link in the last component only; links earlier in the path are still
// followed.
UniqueFd openDirectoryNoFollow(const std::filesystem::path& path) {
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool statusAt(const UniqueFd& dir, const char* name, EntryStatus& status) {
  struct stat info {};
  if (::fstatat(dir.get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  fillStatus(info, status);
  return true;
}

bool makeDirectoryAt(const UniqueFd& dir, const char* name) { return ::mkdirat(dir.get(), name, 0777) == 0; }

bool removeAt(const UniqueFd& dir, const char* name, bool directory) {
  return ::unlinkat(dir.get(), name, directory ? AT_REMOVEDIR : 0) == 0;
}

bool renameAt(const UniqueFd& fromDir, const char* from, const UniqueFd& toDir, const char* to) {
  return ::renameat(fromDir.get(), from, toDir.get(), to) == 0;
}

// With flag 0 a symbolic link is itself linked, not its target.
bool linkAt(const UniqueFd& fromDir, const char* from, const UniqueFd& toDir, const char* to) {
  return ::linkat(fromDir.get(), from, toDir.get(), to, 0) == 0;
}

bool removePath(const std::filesystem::path& path, bool directory) {
  return ::unlinkat(AT_FDCWD, path.c_str(), directory ? AT_REMOVEDIR : 0) == 0;
}

bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Check and rename are one atomic step, so a target created meanwhile is not overwritten; an
// existing target makes the call fail.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// Both paths must exist. They swap atomically, so neither name is ever missing.
bool exchangePaths(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

struct DirectoryListing::State {
  DIR* stream = nullptr;
};

DirectoryListing::DirectoryListing(UniqueFd dir) : dir_(std::move(dir)), state_(std::make_unique<State>()) {
  // The stream takes the descriptor over; dir_ keeps it for the *At calls.
  if (dir_.ok()) state_->stream = ::fdopendir(dir_.get());
}

DirectoryListing::~DirectoryListing() {
  if (state_->stream != nullptr) {
    // closedir closes the descriptor too, so dir_ must let go of it first. When fdopendir failed,
    // dir_ still owns it and closes it.
    dir_.release();
    ::closedir(state_->stream);
  }
}

bool DirectoryListing::ok() const { return state_->stream != nullptr; }

// The result points at entry_, which the following call overwrites. Null with error 0 is the end,
// null with another value a failed read.
const ListedEntry* DirectoryListing::next(int& error) {
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(state_->stream);
    if (entry == nullptr) {
      error = errno;
      return nullptr;
    }
    const char* name = entry->d_name;
    // Skips exactly "." and ".."; names such as ".git" or "..." pass.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    entry_.name = name;
    switch (entry->d_type) {
      case DT_REG: entry_.type = EntryType::regular; break;
      case DT_DIR: entry_.type = EntryType::directory; break;
      case DT_UNKNOWN: entry_.type = EntryType::unknown; break;
      default: entry_.type = EntryType::other; break;
    }
    return &entry_;
  }
}

}  // namespace kivo
