/*
 * Wraps descriptor calls so that failures become filesystem_error with the errno value, and short
 * reads and writes are continued.
 */
#include "core/filesystem/posix_file.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace kivo {

void throwErrno(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

void UniqueFd::close(const fs::path& path) {
  // fd_ is emptied before closing, so after a failed close the destructor does not close the same
  // number again, which may by then belong to another file.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) throwErrno("cannot write file", path);
}

void writeAll(int fd, const void* data, std::size_t size, const fs::path& path) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, next, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write file", path);
    }
    // write may accept fewer bytes than asked: if 4 of 10 are taken, the next round starts at
    // offset 4 with 6 left.
    next += n;
    size -= static_cast<std::size_t>(n);
  }
}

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

}  // namespace kivo
