#include "domain/services/background_file_tasks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/directory_handles.h"
#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/posix_file.h"
#include "core/support/errors.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/sha256.h"
#include "core/support/thread_pool.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Opening without following a symbolic link in the last component, and
// without blocking on a special file swapped in for a regular one.
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Not there as a regular file's name: missing, or a file where a directory
// should be, or a link.
bool isAbsent(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

using OpenFile = std::pair<UniqueFd, struct stat>;

// Opens the regular file `name` in the directory open as `dirFd` (or a path,
// with AT_FDCWD) and returns it with its status. Fails with filesystem_error
// naming `path`.
OpenFile openRegular(int dirFd, const char* name, const fs::path& path) {
  UniqueFd fd(::openat(dirFd, name, kReadFlags));
  if (!fd.ok()) throwErrno("cannot open file", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("cannot read file status", path);
  if (!S_ISREG(info.st_mode)) throwErrno("not a regular file", path, EINVAL);
  return {std::move(fd), info};
}

// As openRegular, but nothing when there is no regular file of that name.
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

// The status of `name` in the directory open as `dirFd`, not following a
// link; nothing when it is not there.
std::optional<struct stat> statIfThere(int dirFd, const char* name, const fs::path& path) {
  struct stat info {};
  if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) return info;
  if (isAbsent(errno)) return std::nullopt;
  throwErrno("cannot read file status", path);
}

struct Streamed {
  std::string digest;
  std::int64_t bytes = 0;
};

// Reads `source` from where it is to its end in chunks, hashing every chunk
// and, when `target` is open, writing the same chunk there.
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

void rewind(const OpenFile& file, const fs::path& path) {
  if (::lseek(file.first.get(), 0, SEEK_SET) != 0) throwErrno("cannot read file", path);
}

// Copies an open regular file, from its start, to `name` in the directory
// open as `dirFd` (replacing a file there) in one pass and returns the digest
// and length of what was written. The copy gets the source's permission bits
// and modification time. `targetPath` names the copy in errors.
Streamed copyHashing(const OpenFile& source, const fs::path& sourcePath, int dirFd, const std::string& name,
                     const fs::path& targetPath) {
  UniqueFd out(::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) throwErrno("cannot create file", targetPath);
  Streamed copied = stream(source.first.get(), sourcePath, out.get(), targetPath);
  const struct stat& info = source.second;
  if (::fchmod(out.get(), info.st_mode & 0777) != 0) throwErrno("cannot set file permissions", targetPath);
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (::futimens(out.get(), times) != 0) throwErrno("cannot set file times", targetPath);
  out.close(targetPath);
  return copied;
}

// ---- scan ----

struct ScanItem {
  std::string path;
  FileStat stat;
  std::optional<std::size_t> baselineIndex;  // none: a new file, never read
  std::string digest{};                      // from the cache, or read by the work
  bool fresh = false;                        // read in this job
};

// ---- snapshot copy ----

struct CopyItem {
  std::string path;
  FileStat stat;
  bool excluded = false;  // walked but not stored; only its cache entry is kept
  DirectoryHandles::Handle destinationDir{};
  std::string name{};
  // Set when the previous snapshot holds the path with the same size and
  // permission bits: it may be shared.
  DirectoryHandles::Handle previousDir{};
  const std::string* previousDigest = nullptr;
  std::optional<std::string> cached{};  // the working file's trusted digest

  std::string digest{};  // of the stored bytes
  std::int64_t bytes = 0;
  bool fresh = false;  // `digest` was read from the working file in this job
};

// Stores one working file as a link to its previous copy or as a copy.
void storeWorkingFile(const SnapshotCopyRequest& request, CopyItem& item) {
  const fs::path source = request.workingPath / item.path;
  const fs::path target = request.destinationPath / item.path;
  const auto linkPrevious = [&] {
    return request.link(item.previousDir->get(), item.name.c_str(), item.destinationDir->get(), item.name.c_str()) ==
           0;
  };
  if (item.previousDir && item.cached && *item.cached == *item.previousDigest && linkPrevious()) {
    item.digest = *item.cached;  // unchanged since the cache saw it: not read at all
    item.bytes = item.stat.sizeBytes;
    return;
  }
  const OpenFile file = openRegular(AT_FDCWD, source.c_str(), source);
  if (item.previousDir && !item.cached) {
    Streamed read = stream(file.first.get(), source);
    if (read.digest == *item.previousDigest && linkPrevious()) {
      item.digest = std::move(read.digest);
      item.bytes = read.bytes;
      item.fresh = true;
      return;
    }
    rewind(file, source);
  }
  Streamed copied = copyHashing(file, source, item.destinationDir->get(), item.name, target);
  item.digest = std::move(copied.digest);
  item.bytes = copied.bytes;
  item.fresh = true;
}

// ---- verification ----

struct StoredDigest {
  bool missing = false;
  std::string digest;
};

struct VerifyItem {
  std::size_t request = 0;
  const std::string* path = nullptr;
  const std::string* expected = nullptr;
  std::shared_ptr<StoredDigest> stored{};  // null: no regular file there
  DirectoryHandles::Handle dir{};          // set when this item reads the file
  std::string name{};
};

void readStoredFile(const fs::path& filesPath, VerifyItem& item) {
  const fs::path path = filesPath / *item.path;
  const std::optional<OpenFile> file = openRegularIfThere(item.dir->get(), item.name.c_str(), path);
  if (!file) {
    item.stored->missing = true;  // replaced since it was looked at
    return;
  }
  item.stored->digest = stream(file->first.get(), path).digest;
}

}  // namespace

int hardLink(int oldDir, const char* oldName, int newDir, const char* newName) {
  return ::linkat(oldDir, oldName, newDir, newName, 0) == 0 ? 0 : errno;
}

ChangeScanResult BackgroundFileTasks::scanChanges(const ChangeScanRequest& request) {
  std::error_code ignored;
  if (!fs::is_directory(request.workingPath, ignored)) {
    throw GeneralError("Working directory does not exist: " + request.workingPath.string());
  }
  const IgnoreRules rules(request.ignorePatterns);
  const FileHashes& baseline = request.baselineHashes;
  DigestCache cache = request.digestCache ? DigestCache::load(*request.digestCache) : DigestCache();
  const std::int64_t startedAt = DigestCache::nowNs();
  std::vector<bool> seen(baseline.size());
  ChangeScanResult result;

  ThreadPool pool;
  OrderedPipeline<ScanItem> pipeline(
      pool,
      [&](ScanItem& item) {
        item.digest = hashFile(request.workingPath / item.path);
        item.fresh = true;
      },
      [&](ScanItem& item) {
        if (item.fresh) {
          cache.record(item.path, item.stat, item.digest, startedAt);
        } else {
          cache.keep(item.path, item.stat);
        }
        if (!item.baselineIndex) {
          result.added.push_back({std::move(item.path), item.stat.sizeBytes, std::nullopt});
        } else if (item.digest != baseline.entries()[*item.baselineIndex].second) {
          result.modified.push_back({std::move(item.path), item.stat.sizeBytes, std::move(item.digest)});
        }
      });
  std::size_t next = 0;  // where the baseline's order expects the next file
  pipeline.run([&] {
    walkFiles(request.workingPath, [&](const WalkedFile& file) {
      ScanItem item{file.relativePath, file.stat, baseline.indexOf(file.relativePath, next)};
      if (!item.baselineIndex) return pipeline.add(std::move(item), false);
      next = *item.baselineIndex + 1;
      seen[*item.baselineIndex] = true;
      std::optional<std::string> cached = cache.find(item.path, item.stat);
      if (!cached) return pipeline.add(std::move(item), true);
      item.digest = std::move(*cached);
      pipeline.add(std::move(item), false);
    }, &rules);
  });

  for (std::size_t i = 0; i < baseline.size(); ++i) {
    if (!seen[i]) result.deleted.push_back({baseline.entries()[i].first, std::nullopt, std::nullopt});
  }
  if (request.digestCache) cache.save(*request.digestCache);
  return result;
}

SnapshotCopyResult BackgroundFileTasks::copySnapshotFiles(const SnapshotCopyRequest& request) {
  const IgnoreRules rules(request.ignorePatterns);
  std::unordered_set<std::string> excluded;
  std::vector<std::string> excludedInOrder;
  for (const std::string& path : request.excludedPaths) {
    if (excluded.insert(path).second) excludedInOrder.push_back(path);
  }
  DigestCache cache = request.digestCache ? DigestCache::load(*request.digestCache) : DigestCache();
  const std::int64_t startedAt = DigestCache::nowNs();
  DirectoryHandles destination(request.destinationPath, true);
  SnapshotCopyResult result;
  const auto record = [&](const std::string& path, std::string digest, std::int64_t bytes) {
    result.hashes.insertOrAssign(path, std::move(digest));
    result.fileCount += 1;
    result.totalSizeBytes += bytes;
  };

  // Carry-over: the previous copy of each excluded path, shared.
  if (request.previousFilesPath && !excludedInOrder.empty()) {
    DirectoryHandles previous(*request.previousFilesPath, false);
    for (const std::string& path : excludedInOrder) {
      // Only safe paths can be in a snapshot; nothing outside it is read.
      if (!isSafeRelativePath(path)) continue;
      const auto [dir, name] = splitParent(path);
      const DirectoryHandles::Handle previousDir = previous.open(dir);
      if (!previousDir) continue;
      const fs::path source = *request.previousFilesPath / path;
      const std::optional<OpenFile> file = openRegularIfThere(previousDir->get(), name.c_str(), source);
      if (!file) continue;
      const DirectoryHandles::Handle destinationDir = destination.open(dir);
      Streamed read = stream(file->first.get(), source);
      if (request.link(previousDir->get(), name.c_str(), destinationDir->get(), name.c_str()) != 0) {
        rewind(*file, source);
        read = copyHashing(*file, source, destinationDir->get(), name, request.destinationPath / path);
      }
      record(path, std::move(read.digest), read.bytes);
    }
  }

  std::optional<DirectoryHandles> previous;
  if (request.linkSource) previous.emplace(request.linkSource->filesPath, false);
  ThreadPool pool;
  OrderedPipeline<CopyItem> pipeline(
      pool, [&](CopyItem& item) { storeWorkingFile(request, item); },
      [&](CopyItem& item) {
        if (item.fresh) {
          cache.record(item.path, item.stat, item.digest, startedAt);
        } else {
          cache.keep(item.path, item.stat);
        }
        if (!item.excluded) record(item.path, std::move(item.digest), item.bytes);
      });
  pipeline.run([&] {
    walkFiles(request.workingPath, [&](const WalkedFile& file) {
      const std::string& path = file.relativePath;
      CopyItem item{path, file.stat};
      if (excluded.contains(path)) {
        item.excluded = true;
        return pipeline.add(std::move(item), false);
      }
      if (!isValidUtf8(path) || !isSafeRelativePath(path)) {
        throw GeneralError("Unsupported file name: " + printableUtf8(path));
      }
      const auto [dir, name] = splitParent(path);
      item.destinationDir = destination.open(dir);
      item.name = name;
      item.cached = cache.find(path, file.stat);
      const std::string* previousDigest = request.linkSource ? request.linkSource->hashes.find(path) : nullptr;
      if (previousDigest != nullptr) {
        if (DirectoryHandles::Handle previousDir = previous->open(dir)) {
          const auto info = statIfThere(previousDir->get(), name.c_str(), request.linkSource->filesPath / path);
          if (info && S_ISREG(info->st_mode) && info->st_size == file.stat.sizeBytes &&
              (info->st_mode & 0777) == (file.stat.mode & 0777)) {
            item.previousDir = std::move(previousDir);
            item.previousDigest = previousDigest;
          }
        }
      }
      pipeline.add(std::move(item), true);
    }, &rules);
  });
  if (request.digestCache) cache.save(*request.digestCache);
  return result;
}

std::vector<std::string> BackgroundFileTasks::verifySnapshotFiles(const SnapshotVerifyRequest& request) {
  return std::move(verifySnapshots({request}).front());
}

std::vector<std::vector<std::string>> BackgroundFileTasks::verifySnapshots(
    const std::vector<SnapshotVerifyRequest>& requests) {
  for (const auto& request : requests) {
    for (const auto& [path, digest] : request.expectedHashes) requireSafeRelativePath(path, "recorded file hashes");
  }
  std::vector<std::vector<std::string>> problems(requests.size());
  // Every distinct stored file (device, inode) is read by the first item that
  // meets it; the others take its result when their turn comes.
  std::map<std::pair<dev_t, ino_t>, std::shared_ptr<StoredDigest>> distinct;

  ThreadPool pool;
  OrderedPipeline<VerifyItem> pipeline(
      pool, [&](VerifyItem& item) { readStoredFile(requests[item.request].filesPath, item); },
      [&](VerifyItem& item) {
        if (!item.stored || item.stored->missing) {
          problems[item.request].push_back("missing " + *item.path);
        } else if (item.stored->digest != *item.expected) {
          problems[item.request].push_back("hash mismatch " + *item.path);
        }
      });
  pipeline.run([&] {
    for (std::size_t r = 0; r < requests.size(); ++r) {
      DirectoryHandles stored(requests[r].filesPath, false);
      for (const auto& [path, digest] : requests[r].expectedHashes) {
        VerifyItem item{r, &path, &digest};
        const auto [dir, name] = splitParent(path);
        DirectoryHandles::Handle handle = stored.open(dir);
        const auto info = handle ? statIfThere(handle->get(), name.c_str(), requests[r].filesPath / path) : std::nullopt;
        if (!info || !S_ISREG(info->st_mode)) {
          pipeline.add(std::move(item), false);
          continue;
        }
        auto [it, isNew] = distinct.try_emplace({info->st_dev, info->st_ino});
        if (!isNew) {
          item.stored = it->second;
          pipeline.add(std::move(item), false);
          continue;
        }
        it->second = std::make_shared<StoredDigest>();
        item.stored = it->second;
        item.dir = std::move(handle);
        item.name = name;
        pipeline.add(std::move(item), true);
      }
    }
  });
  return problems;
}

DirectoryUsageResult BackgroundFileTasks::calculateDirectoryUsage(const fs::path& directory) {
  DirectoryUsageResult usage;
  std::set<std::pair<std::uint64_t, std::uint64_t>> linked;  // (device, inode) of files with several names
  walkFiles(directory, [&](const WalkedFile& file) {
    usage.files += 1;
    usage.bytes += file.stat.sizeBytes;
    if (file.stat.linkCount <= 1 || linked.insert({file.stat.device, file.stat.inode}).second) {
      usage.bytesOnDisk += file.stat.sizeBytes;
    }
  });
  return usage;
}

std::string BackgroundFileTasks::hashFile(const fs::path& file) { return sha256File(file); }

}  // namespace kivo
