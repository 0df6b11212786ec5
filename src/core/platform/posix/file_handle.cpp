/*
 * Owns file descriptors and moves bytes through them, turning system errors into filesystem_error
 * with the path. The read and write loops carry on after short transfers and interrupted calls, so
 * callers see either the full result or an exception. UniqueFd closes silently on destruction,
 * while its close() reports the error.
 */
#include "core/platform/file_handle.h"

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kivo {

std::error_code fileErrorCode(int error) { return std::error_code(error, std::generic_category()); }

void throwErrno(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, fileErrorCode(error));
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

bool UniqueFd::ok() const { return fd_ >= 0; }

void UniqueFd::close(const fs::path& path) {
  // Emptied before closing, so that the destructor does not close the same number again when this
  // throws.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) throwErrno("cannot write file", path);
}

UniqueFd openFile(const fs::path& path, int flags, std::uint32_t mode) {
  return UniqueFd(::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode)));
}

// The copy shares its file position with the original, and dup does not carry the close-on-exec
// flag over.
UniqueFd duplicate(const UniqueFd& fd) { return UniqueFd(::dup(fd.get())); }

// An empty path, such as the parent of a bare file name, means the current directory.
UniqueFd openDirectory(const fs::path& path) {
  return UniqueFd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void writeAll(int fd, const void* data, std::size_t size, const fs::path& path) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, next, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write file", path);
    }
    // Of 10 bytes with 4 taken, the next round starts at byte 4 with 6 left.
    next += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Returns less than size only at the end of the file, 0 when nothing is left.
std::size_t readUpTo(int fd, void* data, std::size_t size, const fs::path& path) {
  char* next = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, next + done, size - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot read file", path);
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool seekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }

// pwrite leaves the descriptor's own position alone, so the offset is advanced here by hand.
void writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset, const fs::path& path) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, next, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write file", path);
    }
    next += written;
    offset += static_cast<std::uint64_t>(written);
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace kivo
