#include "domain/services/file_jobs.h"

#include <algorithm>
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
#include "core/platform/directory_inodes.h"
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
  ScannedFile file;  // its digest, when known, stands for the working file now
  bool excluded = false;  // walked but not stored; only its cache entry is kept
  std::string name{};
  // Set when the previous snapshot records the path: its copy there may be
  // shared when it has the same size and is what a copy made now would be.
  std::optional<std::size_t> previousIndex{};  // in LinkSource::digests

  std::string digest{};  // of the stored bytes (of the working file, for an excluded one read)
  std::int64_t bytes = 0;
  bool fresh = false;  // `digest` was read from the working file in this job
  bool changed = false;  // its digest differs from the previous snapshot's (when the change scan asks)
  bool vanished = false;  // no regular file there any more when its status was read
};

// Consecutive walked files of one directory, stored by one task of the pool,
// which opens (and makes) the directory too, so that folders are made side
// by side.
struct CopyGroup {
  std::string dir;
  DirectoryHandles::Handle workingDir{};  // opened when the walk left the files' statuses to the task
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
  if (!group.previousDir || !item.previousIndex) return false;
  const auto info =
      statIfThere(*group.previousDir, item.name.c_str(), request.linkSource->filesPath / pathFromText(item.file.path));
  return info && info->isRegular() && info->sizeBytes == item.file.stat.sizeBytes &&
         canShareStoredCopy(item.file.stat.mode, info->mode);
}

// Stores one working file as a link to its previous copy or as a copy.
void storeWorkingFile(const SnapshotCopyRequest& request, const CopyGroup& group, CopyItem& item) {
  const bool shareable = previousCopyMatches(request, group, item);
  const auto linkPrevious = [&] {
    return request.link(*group.previousDir, item.name.c_str(), *group.destinationDir,
                        item.name.c_str()) == 0;
  };
  const std::string& known = item.file.digest;
  const BaselineDigests& previous = request.linkSource->digests;
  if (shareable && !known.empty() && previous.holds(*item.previousIndex, known) && linkPrevious()) {
    item.digest = known;  // the digest stands for the file: not opened at all
    item.bytes = item.file.stat.sizeBytes;
    return;
  }
  const fs::path source = request.workingPath / pathFromText(item.file.path);
  const OpenFile file = openRegular(source);
  if (shareable && known.empty()) {
    Streamed read = stream(file.first.get(), source);
    if (previous.holds(*item.previousIndex, read.digest) && linkPrevious()) {
      item.digest = std::move(read.digest);
      item.bytes = read.bytes;
      item.fresh = true;
      return;
    }
  }
  Streamed copied =
      storeCopy(file, source, *group.destinationDir, item.name, request.destinationPath / pathFromText(item.file.path));
  item.digest = std::move(copied.digest);
  item.bytes = copied.bytes;
  item.fresh = true;
}

// An excluded file is read only to tell a change scan whether it changed:
// when the previous snapshot has it and its digest is not known.
void readExcludedFile(const SnapshotCopyRequest& request, CopyItem& item) {
  if (request.changes == nullptr || !item.previousIndex || !item.file.digest.empty()) return;
  item.digest = sha256File(request.workingPath / pathFromText(item.file.path));
  item.fresh = true;
}

// For the change scan: whether a file the previous snapshot has holds other
// bytes now, compared on the pool rather than by the thread delivering.
void noteChanged(const SnapshotCopyRequest& request, CopyItem& item) {
  if (request.changes == nullptr || !item.previousIndex) return;
  const std::string& digest = item.excluded && !item.fresh ? item.file.digest : item.digest;
  item.changed = !request.linkSource->digests.holds(*item.previousIndex, digest);
}

// What the tasks storing the groups of one copy share: the open roots below
// which they open directories, the excluded paths and the digest cache.
struct CopyContext {
  DirectoryHandles::Handle working;
  DirectoryHandles::Handle destination;
  DirectoryHandles::Handle previous;  // of the link source, null without one or when it is not there
  const std::unordered_set<std::string>& excluded;
  const DigestCache& cache;
};

// The status of a working file the walk listed without reading it; false
// when no regular file is there any more (as a walk skips it).
bool readWorkingStatus(const SnapshotCopyRequest& request, const CopyContext& context, CopyGroup& group,
                       CopyItem& item) {
  if (!group.workingDir) {
    group.workingDir = DirectoryHandles(request.workingPath, context.working, false).open(group.dir);
  }
  if (!group.workingDir) return false;
  const std::string name = item.file.path.substr(group.dir.empty() ? 0 : group.dir.size() + 1);
  const auto info = statIfThere(*group.workingDir, name.c_str(), request.workingPath / pathFromText(item.file.path));
  if (!info || !info->isRegular()) return false;
  item.file.stat = fileStatOf(*info);
  return true;
}

// On the pool: reads each file's status when the walk left it, looks the
// file up in the previous snapshot and the digest cache, and stores it (or,
// excluded, reads it when the change scan needs its digest). A name no
// record can hold fails the group there.
void storeGroup(const SnapshotCopyRequest& request, const CopyContext& context, CopyGroup& group) {
  std::size_t previousHint = SIZE_MAX, cacheHint = 0;
  for (CopyItem& item : group.items) {
    if (item.file.stat.mode == 0 && !readWorkingStatus(request, context, group, item)) {
      item.vanished = true;
      continue;
    }
    const std::string& path = item.file.path;
    if (request.linkSource) {
      item.previousIndex = request.linkSource->digests.indexOf(path, previousHint);
      if (item.previousIndex) previousHint = *item.previousIndex + 1;  // stored in walk order too
    }
    if (item.previousIndex) {
      if (const auto raw = context.cache.findRaw(path, item.file.stat, cacheHint)) item.file.digest = digestHex(*raw);
    }
    if (!context.excluded.empty() && context.excluded.contains(path)) {
      item.excluded = true;
      readExcludedFile(request, item);
      noteChanged(request, item);
      continue;
    }
    if (!isValidUtf8(path) || !isSafeRelativePath(path)) {
      throw GeneralError("Unsupported file name: " + decodeUtf8Lossy(path));
    }
    item.name = path.substr(group.dir.empty() ? 0 : group.dir.size() + 1);
    if (!group.destinationDir) {
      group.destinationDir = DirectoryHandles(request.destinationPath, context.destination, true).open(group.dir);
      if (request.linkSource) {
        group.previousDir = DirectoryHandles(request.linkSource->filesPath, context.previous, false).open(group.dir);
      }
    }
    storeWorkingFile(request, group, item);
    noteChanged(request, item);
  }
}

// What a change scan reports of `item`, delivered in walk order: a file the
// previous snapshot lacks is added, one whose digest differs is modified.
void noteChange(ChangeSummary& changes, const CopyItem& item) {
  const ScannedFile& file = item.file;
  if (!item.previousIndex) {
    changes.added.push_back({file.path, FileChangeType::added, file.stat.sizeBytes, std::nullopt});
  } else if (item.changed) {
    const std::string& digest = item.excluded && !item.fresh ? file.digest : item.digest;
    changes.modified.push_back({file.path, FileChangeType::modified, file.stat.sizeBytes, digest});
  }
}

// ---- verification ----

// What one distinct stored file (device, inode) held when it was read.
struct StoredDigest {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool missing = false;
  bool known = false;  // read, and its result delivered
  RawDigest digest{};
};

struct VerifyItem {
  std::size_t request = 0;
  // The request its path and digest belong to, kept alive until the item is
  // delivered, so that only the requests with files in flight are held.
  std::shared_ptr<const SnapshotVerifyRequest> owner{};
  std::size_t index = 0;  // of the recorded file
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

// Consecutive recorded files of one directory of a snapshot.
struct DirectoryRun {
  DirectoryHandles::Handle dir{};  // null: the directory is not there
  std::size_t begin = 0, end = 0;  // entries of the record
};

// Consecutive recorded files of a snapshot, a few directories' worth, whose
// status one task of the pool takes.
struct StatusChunk {
  std::size_t request = 0;
  std::shared_ptr<const SnapshotVerifyRequest> owner{};
  std::vector<DirectoryRun> runs{};
  std::size_t begin = 0, end = 0;  // entries of the record
  std::vector<StatusSeen> seen{};
};

// Files per chunk: enough that handing chunks to the pool costs little
// beside taking their statuses.
constexpr std::size_t kStatusChunkFiles = 2048;

std::string_view fileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parentDir(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// The statuses of a chunk's files: from one listing of each directory
// where it gives inode numbers (the regular files there share its device),
// else, and for a name the listing does not hold or cannot tell, from the
// file's own status.
void takeStatuses(StatusChunk& chunk) {
  const SnapshotVerifyRequest& request = *chunk.owner;
  const BaselineDigests& expected = request.expectedHashes;
  chunk.seen.resize(chunk.end - chunk.begin);
  for (const DirectoryRun& run : chunk.runs) {
    if (!run.dir) continue;
    const std::optional<DirectoryInodes> listing =
        listDirectoryInodes(*run.dir, request.filesPath / pathFromText(parentDir(expected.path(run.begin))));
    for (std::size_t i = run.begin; i < run.end; ++i) {
      const std::string_view name = fileName(expected.path(i));
      char buffer[256];
      if (name.size() >= sizeof buffer) {
        throwErrno("cannot read file status", request.filesPath / pathFromText(expected.path(i)), ENAMETOOLONG);
      }
      StatusSeen& seen = chunk.seen[i - chunk.begin];
      if (const auto found = listing ? listing->find(name) : std::nullopt;
          found && found->kind != DirectoryInodes::Kind::unknown) {
        if (found->kind == DirectoryInodes::Kind::regular) seen = {true, listing->device(), found->inode};
        continue;
      }
      name.copy(buffer, name.size());
      buffer[name.size()] = '\0';
      const auto info = statIfThere(*run.dir, buffer, request.filesPath / pathFromText(expected.path(i)));
      if (info && info->isRegular()) seen = {true, info->device, info->fileId};
    }
  }
}

void readStoredFile(const fs::path& filesPath, VerifyItem& item) {
  const fs::path path = filesPath / pathFromText(item.owner->expectedHashes.path(item.index));
  const std::optional<OpenFile> file = openRegularIfThere(*item.dir, item.name.c_str(), path);
  if (!file) {
    item.stored->missing = true;  // replaced since it was looked at
    return;
  }
  // A digest stream gives is lowercase hexadecimal.
  item.stored->digest = *digestBytes(stream(file->first.get(), path).digest);
}

// Fails, before anything is read, when a recorded path is not a safe relative path.
void requireSafePaths(const BaselineDigests& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) requireSafeRelativePath(expected.path(i), "recorded file hashes");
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
  const bool useCache = request.digestCache.has_value();
  DigestCache cache = useCache ? DigestCache::load(*request.digestCache) : DigestCache();
  const std::int64_t startedAt = DigestCache::nowNs();
  DirectoryHandles destination(request.destinationPath, true);
  SnapshotCopyResult result;
  const auto record = [&](std::string path, std::string digest, std::int64_t bytes) {
    result.hashes.insertOrAssign(std::move(path), std::move(digest));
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

  // Without a change list to fill, the walk comes first: its totals are what
  // progress counts against. A commit's walk is its change scan too: its
  // files are stored as they are found, and progress counts against the
  // previous snapshot's files.
  ChangeSummary* const changes = request.changes;
  const BaselineDigests* const previousHashes = request.linkSource ? &request.linkSource->digests : nullptr;
  std::vector<ScannedFile> walked;
  std::int64_t storedFiles = 0, storedBytes = 0;
  if (changes == nullptr) {
    walkFiles(request.workingPath, [&](const WalkedFile& file) {
      request.control.throwIfCancelled();
      walked.push_back({file.relativePath, file.stat});
    }, &rules, vault);
    for (const ScannedFile& file : walked) {
      if (excluded.empty() || !excluded.contains(file.path)) ++storedFiles, storedBytes += file.stat.sizeBytes;
    }
  } else {
    *changes = ChangeSummary{};
    if (previousHashes) storedFiles = static_cast<std::int64_t>(previousHashes->size());
  }
  ProgressMeter meter(request.control, "Copying files", storedFiles, storedBytes);

  // A commit stores about as many files as the snapshot before it.
  result.hashes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(storedFiles, 0)) + excludedInOrder.size());
  const CopyContext context{
      changes ? DirectoryHandles(request.workingPath, false).open("") : nullptr, destination.open(""),
      request.linkSource ? DirectoryHandles(request.linkSource->filesPath, false).open("") : nullptr, excluded, cache};
  std::vector<bool> seen(changes && previousHashes ? previousHashes->size() : 0);
  OrderedPipeline<CopyGroup> pipeline(
      vault.pool(), [&](CopyGroup& group) { storeGroup(request, context, group); },
      [&](CopyGroup& group) {
        for (CopyItem& item : group.items) {
          if (item.vanished) continue;
          const ScannedFile& file = item.file;
          if (item.fresh) {
            cache.record(file.path, file.stat, item.digest, startedAt);
          } else {
            cache.keep(file.path, file.stat);
          }
          if (item.previousIndex && !seen.empty()) seen[*item.previousIndex] = true;
          if (changes) noteChange(*changes, item);
          if (item.excluded) continue;
          meter.advance(1, changes ? 0 : file.stat.sizeBytes);
          record(std::move(item.file.path), std::move(item.digest), item.bytes);
        }
      },
      kCopyGroupWindow);
  CopyGroup group;
  const auto flush = [&] {
    if (!group.items.empty()) pipeline.add(std::exchange(group, CopyGroup{}), true);
  };
  // The walk only groups the files by directory: the tasks do the rest.
  const auto store = [&](ScannedFile file) {
    const std::size_t slash = file.path.rfind('/');
    const std::string_view dir =
        slash == std::string::npos ? std::string_view() : std::string_view(file.path).substr(0, slash);
    if (group.items.empty() || dir != group.dir) {
      flush();
      group.dir = dir;
    }
    group.items.push_back(CopyItem{std::move(file)});
  };
  pipeline.run([&] {
    if (changes == nullptr) {
      for (ScannedFile& file : walked) store(std::move(file));
    } else {
      // The status of each file is read by the task that stores it.
      walkFiles(request.workingPath, [&](const WalkedFile& file) {
        request.control.throwIfCancelled();
        store({file.relativePath, file.stat});
      }, rules, changes->ignored, vault, FileStatusRead::caller);
    }
    flush();
  });
  meter.finish();
  if (changes && previousHashes) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (!seen[i]) {
        changes->deleted.push_back(
            {std::string(previousHashes->path(i)), FileChangeType::deleted, std::nullopt, std::nullopt});
      }
    }
  }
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
  for (const auto& request : requests) requireSafePaths(request.expectedHashes);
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

  const auto check = [&](std::size_t request, const BaselineDigests& expected, std::size_t index,
                         const StoredDigest* stored) {
    for (; checked < request; ++checked) meter.advance(1, 0);
    if (!stored || stored->missing) {
      damaged[request].push_back({std::string(expected.path(index)), true});
    } else if (!expected.holds(index, stored->digest)) {
      damaged[request].push_back({std::string(expected.path(index)), false, stored->device, stored->inode});
    }
  };
  std::size_t waiting = 0;  // items added and not yet delivered
  OrderedPipeline<VerifyItem> pipeline(
      pool, [&](VerifyItem& item) { readStoredFile(item.owner->filesPath, item); },
      [&](VerifyItem& item) {
        --waiting;
        meter.advance(0, 0);
        check(item.request, item.owner->expectedHashes, item.index, item.stored);
        if (item.stored) item.stored->known = true;
        item.owner.reset();
      });
  // The statuses are taken on the pool, a directory's files at a time; in
  // record order, each distinct file then goes to be read by the first item
  // that meets it.
  OrderedPipeline<StatusChunk> statuses(pool, takeStatuses, [&](StatusChunk& chunk) {
    const BaselineDigests& expected = chunk.owner->expectedHashes;
    auto run = chunk.runs.begin();
    for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
      while (i >= run->end) ++run;
      const StatusSeen& seen = chunk.seen[i - chunk.begin];
      const auto [it, isNew] =
          seen.regular ? distinct.try_emplace({seen.device, seen.inode}) : std::pair(distinct.end(), false);
      StoredDigest* stored = seen.regular ? &it->second : nullptr;
      // With nothing ahead of it, a file whose result is known (or that is
      // missing) is checked at once; the rest wait their turn.
      if (waiting == 0 && !isNew && (!stored || stored->known)) {
        check(chunk.request, expected, i, stored);
        continue;
      }
      VerifyItem item{chunk.request, chunk.owner, i, stored};
      if (isNew) {
        it->second.device = seen.device;
        it->second.inode = seen.inode;
        item.dir = run->dir;
        item.name = fileName(expected.path(i));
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
        requireSafePaths(next.expectedHashes);
        const auto request = std::make_shared<const SnapshotVerifyRequest>(std::move(next));
        DirectoryHandles stored(request->filesPath, false);
        const BaselineDigests& expected = request->expectedHashes;
        StatusChunk chunk{r, request};
        for (std::size_t begin = 0; begin < expected.size();) {
          const std::string_view dir = parentDir(expected.path(begin));
          std::size_t end = begin + 1;
          while (end < expected.size() && parentDir(expected.path(end)) == dir) ++end;
          chunk.runs.push_back({stored.open(dir), begin, end});
          chunk.end = end;
          if (chunk.end - chunk.begin >= kStatusChunkFiles || end == expected.size()) {
            statuses.add(std::exchange(chunk, StatusChunk{r, request, {}, end, end}), true);
          }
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
