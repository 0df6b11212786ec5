#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace kivo {

// Open files and directories as the engine holds them: a descriptor on POSIX,
// a HANDLE on Windows. Every call below that fails leaves the reason in
// errno, on Windows too (Win32 errors are translated to the nearest errno
// value), so that callers test and report failures in one way.

#ifdef _WIN32
using NativeFile = void*;  // HANDLE
#else
using NativeFile = int;
#endif

// The error code of the errno value `error`, as std::filesystem reports it.
// On Windows a file held open by another program (a sharing violation) has
// its own message that says so.
std::error_code fileErrorCode(int error);

// Throws std::filesystem::filesystem_error for `path` with the given errno value.
[[noreturn]] void throwErrno(const char* what, const std::filesystem::path& path, int error = errno);

// Owns an open file or directory and closes it on every way out. Move-only.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(NativeFile fd) : fd_(fd) {}
#ifdef _WIN32
  // A directory keeps the path it was opened by: Win32 opens nothing relative
  // to a handle, so the *At calls join the name to this path (see
  // directory_entries.h). The identity checks of their callers catch a
  // directory moved meanwhile.
  UniqueFd(NativeFile fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
#endif
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept
      : fd_(std::exchange(other.fd_, kNone))
#ifdef _WIN32
        ,
        path_(std::move(other.path_))
#endif
  {
  }
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
#ifdef _WIN32
    std::swap(path_, other.path_);
#endif
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  NativeFile get() const { return fd_; }
  bool ok() const;
  // Closes now and reports a failed close, the last chance to see a write error.
  void close(const std::filesystem::path& path);
  // Gives up ownership without closing.
  NativeFile release() { return std::exchange(fd_, kNone); }

 private:
#ifdef _WIN32
  static inline const NativeFile kNone = reinterpret_cast<NativeFile>(static_cast<std::intptr_t>(-1));
#else
  static constexpr NativeFile kNone = -1;
#endif
  NativeFile fd_ = kNone;
#ifdef _WIN32
  std::filesystem::path path_;
#endif
};

// How a file is opened: combine one of kOpenRead, kOpenWrite or
// kOpenReadWrite with the others. kOpenNoFollow refuses a symbolic link (or,
// on Windows, any reparse point) in the last component with ELOOP;
// kOpenNonBlocking does not wait on a special file; kOpenToSync opens only
// to flush the file (Windows flushes only what it may write). Files are
// never inherited by child processes.
#ifdef _WIN32
enum : int {
  kOpenRead = 1,
  kOpenWrite = 2,
  kOpenReadWrite = 3,
  kOpenCreate = 4,
  kOpenExclusive = 8,
  kOpenTruncate = 16,
  kOpenAppend = 32,
  kOpenNoFollow = 64,
  kOpenNonBlocking = 0,
  kOpenToSync = 128,
};
#else
enum : int {
  kOpenRead = O_RDONLY,
  kOpenWrite = O_WRONLY,
  kOpenReadWrite = O_RDWR,
  kOpenCreate = O_CREAT,
  kOpenExclusive = O_EXCL,
  kOpenTruncate = O_TRUNC,
  kOpenAppend = O_APPEND,
  kOpenNoFollow = O_NOFOLLOW,
  kOpenNonBlocking = O_NONBLOCK,
  kOpenToSync = O_RDONLY,
};
#endif

// Opens the file at `path`; a new file gets `mode` less the umask (on
// Windows: read-only when it has no write bit). Not ok() on failure.
UniqueFd openFile(const std::filesystem::path& path, int flags, std::uint32_t mode = 0644);

// A second handle of the same open file or directory; not ok() on failure.
UniqueFd duplicate(const UniqueFd& fd);

// Opens the directory at `path`, following links; not ok() on failure.
UniqueFd openDirectory(const std::filesystem::path& path);

// Writes every byte, retrying after interruptions. Fails with filesystem_error.
void writeAll(NativeFile fd, const void* data, std::size_t size, const std::filesystem::path& path);

// Reads up to `size` bytes, fewer only at the end of the file; retries after
// interruptions. Fails with filesystem_error.
std::size_t readUpTo(NativeFile fd, void* data, std::size_t size, const std::filesystem::path& path);

// Moves the file's offset back to its start; false on failure.
bool seekToStart(NativeFile fd);

// Writes every byte at `offset`, leaving the file's own offset where it was.
// Fails with filesystem_error.
void writeAllAt(NativeFile fd, const void* data, std::size_t size, std::uint64_t offset,
                const std::filesystem::path& path);

}  // namespace kivo
