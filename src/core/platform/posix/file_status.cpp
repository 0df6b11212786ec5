/*
 * Reads and changes file metadata, with times as nanoseconds since 1970 in a single integer. The
 * status calls differ only in how they find the file; all go through fillStatus and leave the
 * caller's status untouched on failure. The setters convert the integers back to timespec.
 */
#include "core/platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/posix/stat_status.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct timespec timespecOf(std::int64_t ns) {
  struct timespec time {};
  time.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  time.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  // Division rounds toward zero, but tv_nsec must lie in 0 to 999,999,999: -1 ns first gives 0 s
  // and -1 ns, then -1 s and 999,999,999 ns.
  if (time.tv_nsec < 0) time.tv_sec -= 1, time.tv_nsec += 1'000'000'000;
  return time;
}

}  // namespace

void fillStatus(const struct stat& info, EntryStatus& status) {
  status.mode = static_cast<std::uint32_t>(info.st_mode);
  status.sizeBytes = static_cast<std::int64_t>(info.st_size);
  status.accessNs = nanoseconds(info.st_atim);
  status.modifiedNs = nanoseconds(info.st_mtim);
  status.changedNs = nanoseconds(info.st_ctim);
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.fileId = static_cast<std::uint64_t>(info.st_ino);
  status.linkCount = static_cast<std::uint64_t>(info.st_nlink);
  // st_blocks counts units of 512 bytes whatever the file system's block size, so 8 means 4096
  // bytes; a sparse file can have less than sizeBytes.
  status.allocatedBytes = static_cast<std::int64_t>(info.st_blocks) * 512;
}

bool statusOf(int fd, EntryStatus& status) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  fillStatus(info, status);
  return true;
}

bool statusAt(const fs::path& path, EntryStatus& status, bool followLinks) {
  struct stat info {};
  if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return false;
  fillStatus(info, status);
  return true;
}

bool setPermissions(int fd, std::uint32_t mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0; }

bool setFileTimes(int fd, std::int64_t accessNs, std::int64_t modifiedNs) {
  const struct timespec times[2] = {timespecOf(accessNs), timespecOf(modifiedNs)};
  return ::futimens(fd, times) == 0;
}

bool setModificationTime(int fd, std::int64_t modifiedNs) {
  // UTIME_OMIT keeps the access time as it is; the 0 beside it is ignored.
  const struct timespec times[2] = {{0, UTIME_OMIT}, timespecOf(modifiedNs)};
  return ::futimens(fd, times) == 0;
}

// Creating an entry needs both write and search permission on the directory. access checks the
// real user id, not the effective one.
bool canWriteInto(const fs::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

}  // namespace kivo
