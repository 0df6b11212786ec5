#include "core/filesystem/regular_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/filesystem/file_clone.h"
#include "core/support/sha256.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Opening without following a symbolic link in the last component, and
// without blocking on a special file swapped in for a regular one.
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Not there as a regular file's name: missing, or a file where a directory
// should be, or a link.
bool isAbsent(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

}  // namespace

OpenFile openRegular(int dirFd, const char* name, const fs::path& path) {
  UniqueFd fd(::openat(dirFd, name, kReadFlags));
  if (!fd.ok()) throwErrno("cannot open file", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("cannot read file status", path);
  if (!S_ISREG(info.st_mode)) throwErrno("not a regular file", path, EINVAL);
  return {std::move(fd), info};
}

std::optional<OpenFile> openRegularIfThere(int dirFd, const char* name, const fs::path& path) {
  UniqueFd fd(::openat(dirFd, name, kReadFlags));
  if (!fd.ok()) {
    if (isAbsent(errno)) return std::nullopt;
    throwErrno("cannot open file", path);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("cannot read file status", path);
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return std::make_pair(std::move(fd), info);
}

std::optional<struct stat> statIfThere(int dirFd, const char* name, const fs::path& path) {
  struct stat info {};
  if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) return info;
  if (isAbsent(errno)) return std::nullopt;
  throwErrno("cannot read file status", path);
}

Streamed stream(int source, const fs::path& sourcePath, int target, const fs::path& targetPath) {
  Sha256 hash;
  std::vector<char> buffer(kFileChunkSize);
  Streamed result;
  while (const std::size_t n = readUpTo(source, buffer.data(), buffer.size(), sourcePath)) {
    hash.update(buffer.data(), n);
    if (target >= 0) writeAll(target, buffer.data(), n, targetPath);
    result.bytes += static_cast<std::int64_t>(n);
  }
  result.digest = hash.hexDigest();
  return result;
}

void rewind(const OpenFile& file, const fs::path& path) {
  if (::lseek(file.first.get(), 0, SEEK_SET) != 0) throwErrno("cannot read file", path);
}

Streamed writeCopy(const OpenFile& source, const fs::path& sourcePath, int dirFd, const std::string& name,
                   const fs::path& targetPath, mode_t mode, bool flush) {
  if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) throwErrno("cannot replace file", targetPath);
  UniqueFd out(::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) throwErrno("cannot create file", targetPath);
  rewind(source, sourcePath);
  // A clone shares the source's blocks; its digest is read from the clone,
  // so that it is that of the bytes stored even when the source is written
  // meanwhile.
  Streamed copied = cloneInto(source.first.get(), out.get(), targetPath)
                        ? stream(out.get(), targetPath)
                        : stream(source.first.get(), sourcePath, out.get(), targetPath);
  if (::fchmod(out.get(), mode) != 0) throwErrno("cannot set file permissions", targetPath);
  const struct timespec times[2] = {source.second.st_atim, source.second.st_mtim};
  if (::futimens(out.get(), times) != 0) throwErrno("cannot set file times", targetPath);
  if (flush && ::fsync(out.get()) != 0) throwErrno("cannot flush file", targetPath);
  // The copy is made durable later with the rest of its tree (one syncfs):
  // its write-back starts now, alongside the copies that follow.
  if (!flush) ::sync_file_range(out.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  out.close(targetPath);
  return copied;
}

}  // namespace kivo
