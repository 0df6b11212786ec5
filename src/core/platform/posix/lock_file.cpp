/*
 * Guards work between processes with flock on a lock file. open creates the file where it can and
 * falls back to reading it, since flock needs no write access. tryLock never waits for another
 * holder, and closing the descriptor gives the lock up.
 */
#include "core/platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/platform/file_handle.h"

namespace kivo {
namespace {

bool isReadOnly(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

LockFile LockFile::open(const std::filesystem::path& file, Mode mode) {
  std::error_code created;
  // A failure here is not reported, as the open below fails by itself if the folder is missing.
  std::filesystem::create_directories(file.parent_path(), created);
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && isReadOnly(errno)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return LockFile(fd);
  const int error = errno;
  // A shared user who can neither create nor read the file gets a LockFile without a descriptor;
  // an exclusive one gets the exception.
  if (mode == Mode::shared && (isReadOnly(error) || error == ENOENT)) return LockFile();
  throwErrno("cannot open lock file", file, error);
}

LockFile::~LockFile() {
  if (isOpen()) ::close(static_cast<int>(native_));
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
  if (this != &other) {
    if (isOpen()) ::close(static_cast<int>(native_));
    native_ = other.release();
  }
  return *this;
}

bool LockFile::tryLock(Mode mode) {
  const int fd = static_cast<int>(native_);
  for (;;) {
    if (::flock(fd, (mode == Mode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    // The object keeps no path, so the message names the descriptor's link instead, such as
    // /proc/self/fd/7.
    throwErrno("cannot lock", std::filesystem::path("/proc/self/fd") / std::to_string(fd));
  }
}

}  // namespace kivo
