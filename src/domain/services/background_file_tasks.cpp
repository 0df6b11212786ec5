#include "domain/services/background_file_tasks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/posix_file.h"
#include "core/support/errors.h"
#include "core/support/sha256.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Opens a regular file for reading without following a symbolic link in its
// last component, and without blocking on a special file swapped in for it.
// Returns the file and its status. Fails with filesystem_error naming `path`.
std::pair<UniqueFd, struct stat> openRegular(int dirFd, const char* name, const fs::path& path) {
  UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) throwErrno("cannot open file", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("cannot read file status", path);
  if (!S_ISREG(info.st_mode)) throwErrno("not a regular file", path, EINVAL);
  return {std::move(fd), info};
}

// Opens the regular file at the safe relative path `relative` below `root`
// without following a symbolic link anywhere below the root. Returns nothing
// when there is no such file (missing, a link, a directory, or a file where a
// directory should be). Fails with filesystem_error on any other error.
std::optional<std::pair<UniqueFd, struct stat>> openRegularBelow(const fs::path& root, const std::string& relative) {
  const auto absent = [](int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; };
  UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) {
    if (absent(errno)) return std::nullopt;
    throwErrno("cannot open directory", root);
  }
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    const std::string segment = relative.substr(start, slash - start);
    UniqueFd next(::openat(dir.get(), segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok()) {
      if (absent(errno)) return std::nullopt;
      throwErrno("cannot open directory", root / relative.substr(0, slash));
    }
    dir = std::move(next);
    start = slash + 1;
  }
  const std::string name = relative.substr(start);
  UniqueFd fd(::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    if (absent(errno)) return std::nullopt;
    throwErrno("cannot open file", root / relative);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("cannot read file status", root / relative);
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return std::make_pair(std::move(fd), info);
}

struct Streamed {
  std::string digest;
  std::int64_t bytes = 0;
};

// Reads `source` to its end in chunks, hashing every chunk and, when `target`
// is open, writing the same chunk there.
Streamed stream(int source, const fs::path& sourcePath, int target = -1, const fs::path& targetPath = {}) {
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

// Copies an open regular file to `target` (replacing it, creating its parent
// directories) in one pass and returns the digest and length of what was
// written. The copy gets the source's permission bits and modification time.
Streamed copyHashing(const UniqueFd& source, const struct stat& info, const fs::path& sourcePath,
                     const fs::path& target) {
  fs::create_directories(target.parent_path());
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) throwErrno("cannot create file", target);
  Streamed copied = stream(source.get(), sourcePath, out.get(), target);
  if (::fchmod(out.get(), info.st_mode & 0777) != 0) throwErrno("cannot set file permissions", target);
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (::futimens(out.get(), times) != 0) throwErrno("cannot set file times", target);
  out.close(target);
  return copied;
}

}  // namespace

ChangeScanResult BackgroundFileTasks::scanChanges(const ChangeScanRequest& request) {
  std::error_code ignored;
  if (!fs::is_directory(request.workingPath, ignored)) {
    throw GeneralError("Working directory does not exist: " + request.workingPath.string());
  }
  const IgnoreRules rules(request.ignorePatterns);
  const FileHashes& baseline = request.baselineHashes;
  std::unordered_set<std::string> seen;
  ChangeScanResult result;
  walkFiles(request.workingPath, [&](const WalkedFile& file) {
    seen.insert(file.relativePath);
    const std::string* recorded = baseline.find(file.relativePath);
    if (recorded == nullptr) {
      result.added.push_back({file.relativePath, file.stat.sizeBytes, std::nullopt});
      return;
    }
    std::string digest = hashFile(file.path);
    if (digest != *recorded) result.modified.push_back({file.relativePath, file.stat.sizeBytes, std::move(digest)});
  }, &rules);
  for (const auto& [path, digest] : baseline) {
    if (!seen.contains(path)) result.deleted.push_back({path, std::nullopt, std::nullopt});
  }
  return result;
}

SnapshotCopyResult BackgroundFileTasks::copySnapshotFiles(const SnapshotCopyRequest& request) {
  const IgnoreRules rules(request.ignorePatterns);
  std::unordered_set<std::string> excluded;
  std::vector<std::string> excludedInOrder;
  for (const std::string& path : request.excludedPaths) {
    if (excluded.insert(path).second) excludedInOrder.push_back(path);
  }
  SnapshotCopyResult result;
  const auto record = [&](const std::string& path, const Streamed& copied) {
    result.hashes.insertOrAssign(path, copied.digest);
    result.fileCount += 1;
    result.totalSizeBytes += copied.bytes;
  };

  if (request.previousFilesPath && !excludedInOrder.empty()) {
    for (const std::string& path : excludedInOrder) {
      // Only safe paths can be in a snapshot; nothing outside it is read.
      if (!isSafeRelativePath(path)) continue;
      auto previous = openRegularBelow(*request.previousFilesPath, path);
      if (!previous) continue;
      const auto& [fd, info] = *previous;
      record(path, copyHashing(fd, info, *request.previousFilesPath / path, request.destinationPath / path));
    }
  }

  walkFiles(request.workingPath, [&](const WalkedFile& file) {
    const std::string& path = file.relativePath;
    if (excluded.contains(path)) return;
    if (!isValidUtf8(path) || !isSafeRelativePath(path)) {
      throw GeneralError("Unsupported file name: " + printableUtf8(path));
    }
    const auto [fd, info] = openRegular(AT_FDCWD, file.path.c_str(), file.path);
    record(path, copyHashing(fd, info, file.path, request.destinationPath / path));
  }, &rules);
  return result;
}

std::vector<std::string> BackgroundFileTasks::verifySnapshotFiles(const SnapshotVerifyRequest& request) {
  for (const auto& [path, digest] : request.expectedHashes) {
    requireSafeRelativePath(path, "recorded file hashes");
  }
  std::vector<std::string> problems;
  for (const auto& [path, digest] : request.expectedHashes) {
    const auto stored = openRegularBelow(request.filesPath, path);
    if (!stored) {
      problems.push_back("missing " + path);
    } else if (stream(stored->first.get(), request.filesPath / path).digest != digest) {
      problems.push_back("hash mismatch " + path);
    }
  }
  return problems;
}

DirectoryUsageResult BackgroundFileTasks::calculateDirectoryUsage(const fs::path& directory) {
  DirectoryUsageResult usage;
  walkFiles(directory, [&](const WalkedFile& file) {
    usage.files += 1;
    usage.bytes += file.stat.sizeBytes;
  });
  return usage;
}

std::string BackgroundFileTasks::hashFile(const fs::path& file) { return sha256File(file); }

}  // namespace kivo
