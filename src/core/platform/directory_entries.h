#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/file_handle.h"
#include "core/platform/file_status.h"

namespace kivo {

// Entries named relative to an open directory, never following a symbolic
// link in the last name. Names are the engine's text (bytes on POSIX, UTF-8
// on Windows). POSIX does each with one *at call; Win32 has no such calls,
// so there each joins the name to the path the directory was opened by (see
// UniqueFd::path). Every call returns false, or a handle that is not ok(),
// with errno set on failure.

// Opens `name` in `dir` as a file (see openFile for the flags).
UniqueFd openFileAt(const UniqueFd& dir, const char* name, int flags, std::uint32_t mode = 0644);
// Opens the directory `name` in `dir`: ENOTDIR for another kind of entry,
// ELOOP for a link.
UniqueFd openDirectoryAt(const UniqueFd& dir, const char* name);
// openDirectoryAt for the directory at `path`.
UniqueFd openDirectoryNoFollow(const std::filesystem::path& path);
// The status of `name` in `dir`; a link is described itself.
bool statusAt(const UniqueFd& dir, const char* name, EntryStatus& status);
// Creates the directory `name` in `dir` (mode 0777 less the umask).
bool makeDirectoryAt(const UniqueFd& dir, const char* name);
// Removes `name` from `dir`: a file, link or other entry, or with
// `directory` an empty directory (EISDIR or ENOTDIR for the other kind).
// On Windows a read-only file is removed too, as on POSIX, and an entry
// another program holds open is tried again for a moment (then EBUSY).
bool removeAt(const UniqueFd& dir, const char* name, bool directory = false);
// Renames `from` in `fromDir` to `to` in `toDir`, replacing an entry there
// (retried for a moment on Windows while another program holds it open).
bool renameAt(const UniqueFd& fromDir, const char* from, const UniqueFd& toDir, const char* to);
// Makes `to` in `toDir` a new name of the file `from` in `fromDir`; EXDEV,
// EPERM or EOPNOTSUPP where the file system cannot.
bool linkAt(const UniqueFd& fromDir, const char* from, const UniqueFd& toDir, const char* to);

// Whether a file held open, by this process too, may block its replacement
// by a rename: on Windows where the file system has no POSIX renames (before
// Windows 10 1809, off NTFS, and under Wine).
#ifdef _WIN32
inline constexpr bool kOpenFilesMayBlockRenames = true;
#else
inline constexpr bool kOpenFilesMayBlockRenames = false;
#endif

// removeAt and renameAt for entries named by their paths.
bool removePath(const std::filesystem::path& path, bool directory = false);
bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames `from` to `to` unless something is there (EEXIST); EINVAL or
// ENOSYS where the file system cannot refuse.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Swaps the entries at `a` and `b` in one step; EINVAL or ENOSYS where the
// file system cannot (always on Windows).
bool exchangePaths(const std::filesystem::path& a, const std::filesystem::path& b);

// The kinds of entry a listing tells apart; `unknown` when the listing does
// not say (the caller reads the status).
enum class EntryType : unsigned char { unknown, regular, directory, other };

struct ListedEntry {
  const char* name = nullptr;
  EntryType type = EntryType::unknown;
};

// The entries of one open directory, "." and ".." left out, in the file
// system's order.
class DirectoryListing {
 public:
  // Takes `dir` over; not ok() (errno set) when it cannot be listed.
  explicit DirectoryListing(UniqueFd dir);
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  bool ok() const;
  // The directory being listed, for the *At calls.
  const UniqueFd& handle() const { return dir_; }
  // The next entry, valid until the next call; nullptr at the end, with
  // `error` the errno value of a failed read (else 0).
  const ListedEntry* next(int& error);

 private:
  struct State;
  UniqueFd dir_;
  std::unique_ptr<State> state_;
  ListedEntry entry_;
};

}  // namespace kivo
