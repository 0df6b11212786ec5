#include "domain/services/file_jobs.h"

#include <cerrno>
#include <map>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/filesystem/cache_file.h"
#include "core/filesystem/digest_cache.h"
#include "core/filesystem/directory_handles.h"
#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/regular_files.h"
#include "core/platform/directory_entries.h"
#include "core/filesystem/stored_permissions.h"
#include "core/support/errors.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/path_text.h"
#include "core/support/sha256.h"
#include "core/support/thread_pool.h"
#include "core/support/utf8_text.h"
#include "core/vault/vault.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Copies an open regular file, from its start, to `name` in the directory
// open as `dirFd` as a stored file: read-only (see storedMode), with the
// source's modification time. `targetPath` names the copy in errors.
Streamed storeCopy(const OpenFile& source, const fs::path& sourcePath, const UniqueFd& dirFd, const std::string& name,
                   const fs::path& targetPath) {
  return writeCopy(source, sourcePath, dirFd, name, targetPath, storedMode(source.second.mode));
}

// ---- scan ----

struct ScanItem {
  std::string path;
  FileStat stat;
  std::optional<std::size_t> baselineIndex;  // none: a new file, never read
  std::optional<RawDigest> cached{};         // the trusted digest of the cache
  std::string digest{};                      // read by the work, when not cached
  bool fresh = false;                        // read in this job

  std::string hexDigest() const { return cached ? digestHex(*cached) : digest; }
};

// ---- snapshot copy ----

struct CopyItem {
  const ScannedFile* file = nullptr;  // its digest, when known, stands for the working file now
  bool excluded = false;  // walked but not stored; only its cache entry is kept
  std::string name{};
  // Set when the previous snapshot records the path: its copy there may be
  // shared when it has the same size and is what a copy made now would be.
  const std::string* previousDigest = nullptr;

  std::string digest{};  // of the stored bytes
  std::int64_t bytes = 0;
  bool fresh = false;  // `digest` was read from the working file in this job
};

// Consecutive walked files of one directory, stored by one task of the pool.
struct CopyGroup {
  std::string dir;
  DirectoryHandles::Handle destinationDir{};
  DirectoryHandles::Handle previousDir{};  // null when the previous snapshot has no such directory
  std::vector<CopyItem> items{};
};

// Directory groups between the walk and their delivery: each holds two
// directory handles until it is delivered.
constexpr std::size_t kCopyGroupWindow = 64;

// Whether the previous copy of `item` is a regular file with the working
// file's size and the mode a copy made now would get (canShareStoredCopy).
bool previousCopyMatches(const SnapshotCopyRequest& request, const CopyGroup& group, const CopyItem& item) {
  if (!group.previousDir || item.previousDigest == nullptr) return false;
  const auto info =
      statIfThere(*group.previousDir, item.name.c_str(), request.linkSource->filesPath / pathFromText(item.file->path));
  return info && info->isRegular() && info->sizeBytes == item.file->stat.sizeBytes &&
         canShareStoredCopy(item.file->stat.mode, info->mode);
}

// Stores one working file as a link to its previous copy or as a copy.
void storeWorkingFile(const SnapshotCopyRequest& request, const CopyGroup& group, CopyItem& item) {
  const bool shareable = previousCopyMatches(request, group, item);
  const auto linkPrevious = [&] {
    return request.link(*group.previousDir, item.name.c_str(), *group.destinationDir,
                        item.name.c_str()) == 0;
  };
  const std::string& known = item.file->digest;
  if (shareable && !known.empty() && known == *item.previousDigest && linkPrevious()) {
    item.digest = known;  // the digest stands for the file: not opened at all
    item.bytes = item.file->stat.sizeBytes;
    return;
  }
  const fs::path source = request.workingPath / pathFromText(item.file->path);
  const OpenFile file = openRegular(source);
  if (shareable && known.empty()) {
    Streamed read = stream(file.first.get(), source);
    if (read.digest == *item.previousDigest && linkPrevious()) {
      item.digest = std::move(read.digest);
      item.bytes = read.bytes;
      item.fresh = true;
      return;
    }
  }
  Streamed copied =
      storeCopy(file, source, *group.destinationDir, item.name, request.destinationPath / pathFromText(item.file->path));
  item.digest = std::move(copied.digest);
  item.bytes = copied.bytes;
  item.fresh = true;
}

void storeGroup(const SnapshotCopyRequest& request, CopyGroup& group) {
  for (CopyItem& item : group.items) {
    if (!item.excluded) storeWorkingFile(request, group, item);
  }
}

// ---- verification ----

// What one distinct stored file (device, inode) held when it was read.
struct StoredDigest {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool missing = false;
  bool known = false;  // read, and its result delivered
  std::string digest{};
};

struct VerifyItem {
  std::size_t request = 0;
  // The request its path and digest belong to, kept alive until the item is
  // delivered, so that only the requests with files in flight are held.
  std::shared_ptr<const SnapshotVerifyRequest> owner{};
  const std::string* path = nullptr;
  const std::string* expected = nullptr;
  StoredDigest* stored = nullptr;  // null: no regular file there
  DirectoryHandles::Handle dir{};  // set when this item reads the file
  std::string name{};
};

// What a stored file's status showed: a regular file's device and inode.
struct StatusSeen {
  bool regular = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Consecutive recorded files of one directory of a snapshot, whose status
// one task of the pool takes.
struct StatusChunk {
  std::size_t request = 0;
  std::shared_ptr<const SnapshotVerifyRequest> owner{};
  DirectoryHandles::Handle dir{};  // null: the directory is not there
  std::size_t begin = 0, end = 0;  // entries of the record
  std::vector<StatusSeen> seen{};
};

constexpr std::size_t kStatusChunkFiles = 256;

std::string_view fileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parentDir(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

void takeStatuses(StatusChunk& chunk) {
  const auto& entries = chunk.owner->expectedHashes.entries();
  chunk.seen.resize(chunk.end - chunk.begin);
  if (!chunk.dir) return;
  for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
    const std::string& path = entries[i].first;
    const std::string_view name = fileName(path);
    char buffer[256];
    if (name.size() >= sizeof buffer) throwErrno("cannot read file status", chunk.owner->filesPath / pathFromText(path), ENAMETOOLONG);
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
    const auto info = statIfThere(*chunk.dir, buffer, chunk.owner->filesPath / pathFromText(path));
    if (info && info->isRegular()) {
      chunk.seen[i - chunk.begin] = {true, info->device, info->fileId};
    }
  }
}

void readStoredFile(const fs::path& filesPath, VerifyItem& item) {
  const fs::path path = filesPath / pathFromText(*item.path);
  const std::optional<OpenFile> file = openRegularIfThere(*item.dir, item.name.c_str(), path);
  if (!file) {
    item.stored->missing = true;  // replaced since it was looked at
    return;
  }
  item.stored->digest = stream(file->first.get(), path).digest;
}

struct DeviceInodeHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& key) const noexcept {
    return std::hash<std::uint64_t>{}(key.first * 0x9e3779b97f4a7c15ULL ^ key.second);
  }
};

}  // namespace

std::string problemText(const DamagedFile& file) { return (file.missing ? "missing " : "hash mismatch ") + file.path; }

int hardLink(const UniqueFd& oldDir, const char* oldName, const UniqueFd& newDir, const char* newName) {
  return linkAt(oldDir, oldName, newDir, newName) ? 0 : errno;
}

ChangeSummary FileJobs::scanChanges(const ChangeScanRequest& request, Vault& vault) {
  std::error_code ignored;
  if (!fs::is_directory(request.workingPath, ignored)) {
    throw GeneralError("Working directory does not exist: " + pathText(request.workingPath));
  }
  const IgnoreRules& rules = request.ignoreRules;
  const BaselineDigests& baseline = request.baseline;
  DigestCache cache = request.digestCache ? DigestCache::load(*request.digestCache) : DigestCache();
  const std::int64_t startedAt = DigestCache::nowNs();
  std::vector<bool> seen(baseline.size());
  ChangeSummary result;

  OrderedPipeline<ScanItem> pipeline(
      vault.pool(),
      [&](ScanItem& item) {
        item.digest = hashFile(request.workingPath / pathFromText(item.path));
        item.fresh = true;
      },
      [&](ScanItem& item) {
        if (item.fresh) {
          cache.record(item.path, item.stat, item.digest, startedAt);
        } else {
          cache.keep(item.path, item.stat);
        }
        if (request.files) request.files->push_back({item.path, item.stat, item.hexDigest()});
        if (!item.baselineIndex) {
          result.added.push_back({std::move(item.path), FileChangeType::added, item.stat.sizeBytes, std::nullopt});
        } else if (item.cached ? !baseline.holds(*item.baselineIndex, *item.cached)
                               : !baseline.holds(*item.baselineIndex, item.digest)) {
          result.modified.push_back({std::move(item.path), FileChangeType::modified, item.stat.sizeBytes, item.hexDigest()});
        }
      });
  std::size_t next = 0;  // where the baseline's order expects the next file
  pipeline.run([&] {
    walkFiles(request.workingPath, [&](const WalkedFile& file) {
      ScanItem item{file.relativePath, file.stat, baseline.indexOf(file.relativePath, next)};
      if (!item.baselineIndex) return pipeline.add(std::move(item), false);
      next = *item.baselineIndex + 1;
      seen[*item.baselineIndex] = true;
      item.cached = cache.findRaw(item.path, item.stat);
      const bool read = !item.cached;
      pipeline.add(std::move(item), read);
    }, rules, result.ignored, vault);
  });

  for (std::size_t i = 0; i < baseline.size(); ++i) {
    if (!seen[i]) result.deleted.push_back({std::string(baseline.path(i)), FileChangeType::deleted, std::nullopt, std::nullopt});
  }
  if (request.digestCache) cache.save(*request.digestCache);
  return result;
}

SnapshotCopyResult FileJobs::copySnapshotFiles(const SnapshotCopyRequest& request, Vault& vault) {
  const IgnoreRules& rules = request.ignoreRules;
  std::unordered_set<std::string> excluded;
  std::vector<std::string> excludedInOrder;
  for (const std::string& path : request.excludedPaths) {
    if (excluded.insert(path).second) excludedInOrder.push_back(path);
  }
  // A scan's file list comes with its digests; the scan kept the cache.
  const bool useCache = request.digestCache && !request.scannedFiles;
  DigestCache cache = useCache ? DigestCache::load(*request.digestCache) : DigestCache();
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
      const fs::path source = *request.previousFilesPath / pathFromText(path);
      const std::optional<OpenFile> file = openRegularIfThere(*previousDir, name.c_str(), source);
      if (!file) continue;
      const DirectoryHandles::Handle destinationDir = destination.open(dir);
      Streamed read = stream(file->first.get(), source);
      if (!isReadOnly(file->second.mode) ||
          request.link(*previousDir, name.c_str(), *destinationDir, name.c_str()) != 0) {
        read = storeCopy(*file, source, *destinationDir, name, request.destinationPath / pathFromText(path));
      }
      record(path, std::move(read.digest), read.bytes);
    }
  }

  // The walk comes first: its totals are what progress counts against.
  std::vector<ScannedFile> walked;
  if (!request.scannedFiles) {
    walkFiles(request.workingPath, [&](const WalkedFile& file) {
      request.control.throwIfCancelled();
      walked.push_back({file.relativePath, file.stat, cache.find(file.relativePath, file.stat).value_or("")});
    }, &rules, vault);
  }
  const std::vector<ScannedFile>& files = request.scannedFiles ? *request.scannedFiles : walked;
  std::int64_t storedFiles = 0, storedBytes = 0;
  for (const ScannedFile& file : files) {
    if (excluded.empty() || !excluded.contains(file.path)) ++storedFiles, storedBytes += file.stat.sizeBytes;
  }
  ProgressMeter meter(request.control, "Copying files", storedFiles, storedBytes);

  std::optional<DirectoryHandles> previous;
  if (request.linkSource) previous.emplace(request.linkSource->filesPath, false);
  std::size_t nextPrevious = 0;
  OrderedPipeline<CopyGroup> pipeline(
      vault.pool(), [&](CopyGroup& group) { storeGroup(request, group); },
      [&](CopyGroup& group) {
        for (CopyItem& item : group.items) {
          if (item.fresh) {
            cache.record(item.file->path, item.file->stat, item.digest, startedAt);
          } else {
            cache.keep(item.file->path, item.file->stat);
          }
          if (item.excluded) continue;
          meter.advance(1, item.file->stat.sizeBytes);
          record(item.file->path, std::move(item.digest), item.bytes);
        }
      },
      kCopyGroupWindow);
  CopyGroup group;
  const auto flush = [&] {
    if (!group.items.empty()) pipeline.add(std::exchange(group, CopyGroup{}), true);
  };
  pipeline.run([&] {
    for (const ScannedFile& file : files) {
      CopyItem item{&file};
      if (!excluded.empty() && excluded.contains(file.path)) {
        item.excluded = true;
        group.items.push_back(std::move(item));
        continue;
      }
      if (!isValidUtf8(file.path) || !isSafeRelativePath(file.path)) {
        flush();  // the files before it come first, and so do their failures
        throw GeneralError("Unsupported file name: " + decodeUtf8Lossy(file.path));
      }
      auto [dir, name] = splitParent(file.path);
      if (!group.destinationDir || dir != group.dir) {
        flush();
        group.dir = dir;
        group.destinationDir = destination.open(dir);
        if (previous) group.previousDir = previous->open(dir);
      }
      item.name = std::move(name);
      if (request.linkSource) {
        const FileHashes& hashes = request.linkSource->hashes;
        if (const auto index = hashes.indexOf(file.path, nextPrevious)) {
          nextPrevious = *index + 1;  // the previous snapshot was stored in walk order too
          item.previousDigest = &hashes.entries()[*index].second;
        }
      }
      group.items.push_back(std::move(item));
    }
    flush();
  });
  meter.finish();
  if (useCache) cache.save(*request.digestCache);
  return result;
}

std::vector<std::string> FileJobs::verifySnapshotFiles(const SnapshotVerifyRequest& request, Vault& vault) {
  return std::move(verifySnapshots({request}, {}, vault).front());
}

std::vector<std::vector<std::string>> FileJobs::verifySnapshots(
    const std::vector<SnapshotVerifyRequest>& requests, const WorkControl& control, Vault& vault) {
  std::vector<std::vector<std::string>> problems;
  problems.reserve(requests.size());
  for (const auto& damaged : findDamagedFiles(requests, control, vault)) {
    std::vector<std::string>& texts = problems.emplace_back();
    for (const DamagedFile& file : damaged) texts.push_back(problemText(file));
  }
  return problems;
}

std::vector<std::vector<DamagedFile>> FileJobs::findDamagedFiles(
    const std::vector<SnapshotVerifyRequest>& requests, const WorkControl& control, Vault& vault) {
  for (const auto& request : requests) {
    for (const auto& [path, digest] : request.expectedHashes) requireSafeRelativePath(path, "recorded file hashes");
  }
  const SnapshotVerifyFeed feed = [&](const std::function<void(SnapshotVerifyRequest)>& add) {
    for (const auto& request : requests) add(request);
  };
  return findDamagedFiles(feed, static_cast<std::int64_t>(requests.size()), control, vault);
}

std::vector<std::vector<DamagedFile>> FileJobs::findDamagedFiles(const SnapshotVerifyFeed& feed,
                                                                 std::int64_t snapshots, const WorkControl& control,
                                                                 Vault& vault) {
  ThreadPool& pool = vault.pool();
  ProgressMeter meter(control, "Verifying snapshots", snapshots, 0);
  std::vector<std::vector<DamagedFile>> damaged;
  std::size_t checked = 0;  // requests whose every item was delivered
  // Every distinct stored file (device, inode) is read by the first item that
  // meets it; the others take its result when their turn comes. Node-based:
  // items point at their entry while the map grows.
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, StoredDigest, DeviceInodeHash> distinct;

  const auto check = [&](std::size_t request, const std::string& path, const std::string& expected,
                         const StoredDigest* stored) {
    for (; checked < request; ++checked) meter.advance(1, 0);
    if (!stored || stored->missing) {
      damaged[request].push_back({path, true});
    } else if (stored->digest != expected) {
      damaged[request].push_back({path, false, stored->device, stored->inode});
    }
  };
  std::size_t waiting = 0;  // items added and not yet delivered
  OrderedPipeline<VerifyItem> pipeline(
      pool, [&](VerifyItem& item) { readStoredFile(item.owner->filesPath, item); },
      [&](VerifyItem& item) {
        --waiting;
        meter.advance(0, 0);
        check(item.request, *item.path, *item.expected, item.stored);
        if (item.stored) item.stored->known = true;
        item.owner.reset();
      });
  // The statuses are taken on the pool, a directory's files at a time; in
  // record order, each distinct file then goes to be read by the first item
  // that meets it.
  OrderedPipeline<StatusChunk> statuses(pool, takeStatuses, [&](StatusChunk& chunk) {
    const auto& entries = chunk.owner->expectedHashes.entries();
    for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
      const StatusSeen& seen = chunk.seen[i - chunk.begin];
      const auto [it, isNew] =
          seen.regular ? distinct.try_emplace({seen.device, seen.inode}) : std::pair(distinct.end(), false);
      StoredDigest* stored = seen.regular ? &it->second : nullptr;
      // With nothing ahead of it, a file whose result is known (or that is
      // missing) is checked at once; the rest wait their turn.
      if (waiting == 0 && !isNew && (!stored || stored->known)) {
        check(chunk.request, entries[i].first, entries[i].second, stored);
        continue;
      }
      VerifyItem item{chunk.request, chunk.owner, &entries[i].first, &entries[i].second, stored};
      if (isNew) {
        it->second.device = seen.device;
        it->second.inode = seen.inode;
        item.dir = chunk.dir;
        item.name = fileName(entries[i].first);
      }
      ++waiting;
      pipeline.add(std::move(item), isNew);
    }
    chunk.owner.reset();
  });
  pipeline.run([&] {
    statuses.run([&] {
      feed([&](SnapshotVerifyRequest next) {
        const std::size_t r = damaged.size();
        damaged.emplace_back();
        for (const auto& [path, digest] : next.expectedHashes) requireSafeRelativePath(path, "recorded file hashes");
        const auto request = std::make_shared<const SnapshotVerifyRequest>(std::move(next));
        DirectoryHandles stored(request->filesPath, false);
        const auto& entries = request->expectedHashes.entries();
        for (std::size_t begin = 0; begin < entries.size();) {
          const std::string_view dir = parentDir(entries[begin].first);
          std::size_t end = begin + 1;
          while (end < entries.size() && end - begin < kStatusChunkFiles && parentDir(entries[end].first) == dir) ++end;
          statuses.add(StatusChunk{r, request, stored.open(dir), begin, end}, true);
          begin = end;
        }
      });
    });
  });
  meter.finish();
  return damaged;
}

std::string FileJobs::hashFile(const fs::path& file) { return sha256File(file); }

}  // namespace kivo
