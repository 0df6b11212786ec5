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
#include "core/filesystem/regular_files.h"
#include "core/filesystem/stored_permissions.h"
#include "core/support/errors.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/sha256.h"
#include "core/support/thread_pool.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Copies an open regular file, from its start, to `name` in the directory
// open as `dirFd` as a stored file: read-only (see storedMode), with the
// source's modification time. `targetPath` names the copy in errors.
Streamed storeCopy(const OpenFile& source, const fs::path& sourcePath, int dirFd, const std::string& name,
                   const fs::path& targetPath) {
  return writeCopy(source, sourcePath, dirFd, name, targetPath, storedMode(source.second.st_mode));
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
  // Set when the previous snapshot records the path: its copy there may be
  // shared when it has the same size and is what a copy made now would be.
  DirectoryHandles::Handle previousDir{};
  const std::string* previousDigest = nullptr;
  std::optional<std::string> cached{};  // the working file's trusted digest

  std::string digest{};  // of the stored bytes
  std::int64_t bytes = 0;
  bool fresh = false;  // `digest` was read from the working file in this job
};

// Whether the previous copy of `item` is a regular file with the working
// file's size and the mode a copy made now would get (canShareStoredCopy).
bool previousCopyMatches(const SnapshotCopyRequest& request, const CopyItem& item) {
  if (!item.previousDir) return false;
  const auto info = statIfThere(item.previousDir->get(), item.name.c_str(), request.linkSource->filesPath / item.path);
  return info && S_ISREG(info->st_mode) && info->st_size == item.stat.sizeBytes &&
         canShareStoredCopy(item.stat.mode, info->st_mode);
}

// Stores one working file as a link to its previous copy or as a copy.
void storeWorkingFile(const SnapshotCopyRequest& request, CopyItem& item) {
  const fs::path source = request.workingPath / item.path;
  const fs::path target = request.destinationPath / item.path;
  const bool shareable = previousCopyMatches(request, item);
  const auto linkPrevious = [&] {
    return request.link(item.previousDir->get(), item.name.c_str(), item.destinationDir->get(), item.name.c_str()) ==
           0;
  };
  if (shareable && item.cached && *item.cached == *item.previousDigest && linkPrevious()) {
    item.digest = *item.cached;  // unchanged since the cache saw it: not read at all
    item.bytes = item.stat.sizeBytes;
    return;
  }
  const OpenFile file = openRegular(AT_FDCWD, source.c_str(), source);
  if (shareable && !item.cached) {
    Streamed read = stream(file.first.get(), source);
    if (read.digest == *item.previousDigest && linkPrevious()) {
      item.digest = std::move(read.digest);
      item.bytes = read.bytes;
      item.fresh = true;
      return;
    }
  }
  Streamed copied = storeCopy(file, source, item.destinationDir->get(), item.name, target);
  item.digest = std::move(copied.digest);
  item.bytes = copied.bytes;
  item.fresh = true;
}

// ---- verification ----

struct StoredDigest {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool missing = false;
  std::string digest{};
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

ChangeScanResult BackgroundFileTasks::scanChanges(const ChangeScanRequest& request, ThreadPool& pool) {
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
    }, &rules, pool);
  });

  for (std::size_t i = 0; i < baseline.size(); ++i) {
    if (!seen[i]) result.deleted.push_back({baseline.entries()[i].first, std::nullopt, std::nullopt});
  }
  if (request.digestCache) cache.save(*request.digestCache);
  return result;
}

SnapshotCopyResult BackgroundFileTasks::copySnapshotFiles(const SnapshotCopyRequest& request, ThreadPool& pool) {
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

  // Carry-over: the previous copy of each excluded path, shared when it is
  // read-only, else copied read-only.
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
      if (!isReadOnly(file->second.st_mode) ||
          request.link(previousDir->get(), name.c_str(), destinationDir->get(), name.c_str()) != 0) {
        read = storeCopy(*file, source, destinationDir->get(), name, request.destinationPath / path);
      }
      record(path, std::move(read.digest), read.bytes);
    }
  }

  std::optional<DirectoryHandles> previous;
  if (request.linkSource) previous.emplace(request.linkSource->filesPath, false);
  std::size_t nextPrevious = 0;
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
      if (request.linkSource) {
        const FileHashes& hashes = request.linkSource->hashes;
        if (const auto index = hashes.indexOf(path, nextPrevious)) {
          nextPrevious = *index + 1;  // the previous snapshot was stored in walk order too
          item.previousDir = previous->open(dir);
          item.previousDigest = &hashes.entries()[*index].second;
        }
      }
      pipeline.add(std::move(item), true);
    }, &rules, pool);
  });
  if (request.digestCache) cache.save(*request.digestCache);
  return result;
}

std::vector<std::string> BackgroundFileTasks::verifySnapshotFiles(const SnapshotVerifyRequest& request,
                                                                  ThreadPool& pool) {
  return std::move(verifySnapshots({request}, pool).front());
}

std::vector<std::vector<std::string>> BackgroundFileTasks::verifySnapshots(
    const std::vector<SnapshotVerifyRequest>& requests, ThreadPool& pool) {
  std::vector<std::vector<std::string>> problems;
  problems.reserve(requests.size());
  for (const auto& damaged : findDamagedFiles(requests, pool)) {
    std::vector<std::string>& texts = problems.emplace_back();
    for (const DamagedFile& file : damaged) texts.push_back((file.missing ? "missing " : "hash mismatch ") + file.path);
  }
  return problems;
}

std::vector<std::vector<DamagedFile>> BackgroundFileTasks::findDamagedFiles(
    const std::vector<SnapshotVerifyRequest>& requests, ThreadPool& pool) {
  for (const auto& request : requests) {
    for (const auto& [path, digest] : request.expectedHashes) requireSafeRelativePath(path, "recorded file hashes");
  }
  std::vector<std::vector<DamagedFile>> damaged(requests.size());
  // Every distinct stored file (device, inode) is read by the first item that
  // meets it; the others take its result when their turn comes.
  std::map<std::pair<dev_t, ino_t>, std::shared_ptr<StoredDigest>> distinct;

  OrderedPipeline<VerifyItem> pipeline(
      pool, [&](VerifyItem& item) { readStoredFile(requests[item.request].filesPath, item); },
      [&](VerifyItem& item) {
        if (!item.stored || item.stored->missing) {
          damaged[item.request].push_back({*item.path, true});
        } else if (item.stored->digest != *item.expected) {
          damaged[item.request].push_back({*item.path, false, item.stored->device, item.stored->inode});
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
        it->second = std::make_shared<StoredDigest>(StoredDigest{info->st_dev, info->st_ino});
        item.stored = it->second;
        item.dir = std::move(handle);
        item.name = name;
        pipeline.add(std::move(item), true);
      }
    }
  });
  return damaged;
}

DirectoryUsageResult BackgroundFileTasks::calculateDirectoryUsage(const fs::path& directory, ThreadPool& pool) {
  DirectoryUsageResult usage;
  std::set<std::pair<std::uint64_t, std::uint64_t>> linked;  // (device, inode) of files with several names
  walkFiles(directory, [&](const WalkedFile& file) {
    usage.files += 1;
    usage.bytes += file.stat.sizeBytes;
    if (file.stat.linkCount <= 1 || linked.insert({file.stat.device, file.stat.inode}).second) {
      usage.bytesOnDisk += file.stat.sizeBytes;
    }
  }, nullptr, pool);
  return usage;
}

std::string BackgroundFileTasks::hashFile(const fs::path& file) { return sha256File(file); }

}  // namespace kivo
