#include "core/filesystem/regular_files.h"

#include <cerrno>
#include <vector>

#include "core/filesystem/file_clone.h"
#include "core/platform/file_sync.h"
#include "core/support/sha256.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Opening without following a symbolic link in the last component, and
// without blocking on a special file swapped in for a regular one.
constexpr int kReadFlags = kOpenRead | kOpenNoFollow | kOpenNonBlocking;
constexpr int kCopyFlags = kOpenReadWrite | kOpenCreate | kOpenExclusive | kOpenNoFollow;

// Not there as a regular file's name: missing, or a file where a directory
// should be, or a link (or, on Windows, a directory).
bool isAbsent(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EISDIR; }

OpenFile regularFile(UniqueFd fd, const fs::path& path) {
  if (!fd.ok()) throwErrno("cannot open file", path);
  EntryStatus info;
  if (!statusOf(fd.get(), info)) throwErrno("cannot read file status", path);
  if (!info.isRegular()) throwErrno("not a regular file", path, EINVAL);
  return {std::move(fd), info};
}

// Fills the new file `out` with a copy of `source` (see writeCopy).
Streamed copyInto(UniqueFd out, const OpenFile& source, const fs::path& sourcePath, const fs::path& targetPath,
                  std::uint32_t mode, bool flush) {
  if (!out.ok()) throwErrno("cannot create file", targetPath);
  rewind(source, sourcePath);
  // A clone shares the source's blocks; its digest is read from the clone,
  // so that it is that of the bytes stored even when the source is written
  // meanwhile.
  Streamed copied = cloneInto(source.first.get(), out.get(), targetPath)
                        ? stream(out.get(), targetPath)
                        : stream(source.first.get(), sourcePath, &out, targetPath);
  if (!setPermissions(out.get(), mode)) throwErrno("cannot set file permissions", targetPath);
  if (!setFileTimes(out.get(), source.second.accessNs, source.second.modifiedNs)) {
    throwErrno("cannot set file times", targetPath);
  }
  if (flush && !syncFileContents(out.get())) throwErrno("cannot flush file", targetPath);
  // The copy is made durable later with the rest of its tree (one syncfs):
  // its write-back starts now, alongside the copies that follow.
  if (!flush) startWriteBack(out.get());
  out.close(targetPath);
  return copied;
}

}  // namespace

OpenFile openRegular(const UniqueFd& dir, const char* name, const fs::path& path) {
  return regularFile(openFileAt(dir, name, kReadFlags), path);
}

OpenFile openRegular(const fs::path& path) { return regularFile(openFile(path, kReadFlags), path); }

std::optional<OpenFile> openRegularIfThere(const UniqueFd& dir, const char* name, const fs::path& path) {
  UniqueFd fd = openFileAt(dir, name, kReadFlags);
  if (!fd.ok()) {
    if (isAbsent(errno)) return std::nullopt;
    throwErrno("cannot open file", path);
  }
  EntryStatus info;
  if (!statusOf(fd.get(), info)) throwErrno("cannot read file status", path);
  if (!info.isRegular()) return std::nullopt;
  return std::make_pair(std::move(fd), info);
}

std::optional<EntryStatus> statIfThere(const UniqueFd& dir, const char* name, const fs::path& path) {
  EntryStatus info;
  if (statusAt(dir, name, info)) return info;
  if (isAbsent(errno)) return std::nullopt;
  throwErrno("cannot read file status", path);
}

Streamed stream(NativeFile source, const fs::path& sourcePath, const UniqueFd* target, const fs::path& targetPath) {
  Sha256 hash;
  std::vector<char> buffer(kFileChunkSize);
  Streamed result;
  while (const std::size_t n = readUpTo(source, buffer.data(), buffer.size(), sourcePath)) {
    hash.update(buffer.data(), n);
    if (target != nullptr) writeAll(target->get(), buffer.data(), n, targetPath);
    result.bytes += static_cast<std::int64_t>(n);
  }
  result.digest = hash.hexDigest();
  return result;
}

void rewind(const OpenFile& file, const fs::path& path) {
  if (!seekToStart(file.first.get())) throwErrno("cannot read file", path);
}

Streamed writeCopy(const OpenFile& source, const fs::path& sourcePath, const UniqueFd& dir, const std::string& name,
                   const fs::path& targetPath, std::uint32_t mode, bool flush) {
  if (!removeAt(dir, name.c_str()) && errno != ENOENT) throwErrno("cannot replace file", targetPath);
  return copyInto(openFileAt(dir, name.c_str(), kCopyFlags, 0600), source, sourcePath, targetPath, mode, flush);
}

Streamed writeCopy(const OpenFile& source, const fs::path& sourcePath, const fs::path& target, std::uint32_t mode,
                   bool flush) {
  if (!removePath(target) && errno != ENOENT) throwErrno("cannot replace file", target);
  return copyInto(openFile(target, kCopyFlags, 0600), source, sourcePath, target, mode, flush);
}

}  // namespace kivo
