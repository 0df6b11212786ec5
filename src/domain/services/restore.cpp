// VersionService::restoreSnapshot and cleanWorkingTree: making a working folder
// equal to a snapshot.
#include <sys/stat.h>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/posix_file.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/vault_lock.h"
#include "core/support/errors.h"
#include "core/support/ordered_pipeline.h"
#include "domain/services/background_file_tasks.h"
#include "domain/services/version_service.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Makes `dir` a real directory: creates it when missing and replaces a
// symbolic link there (the link, never what it points to). A file in the way
// fails with the platform's error.
void makeRealDirectory(const fs::path& dir) {
  const fs::file_status status = fs::symlink_status(dir);
  if (fs::is_directory(status)) return;
  if (fs::is_symlink(status)) fs::remove(dir);
  fs::create_directory(dir);
}

// Makes every directory on the way to `relative` below `root` a real one.
void makeRealParents(const fs::path& root, const std::string& relative) {
  fs::path dir = root;
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    dir /= relative.substr(start, slash - start);
    makeRealDirectory(dir);
    start = slash + 1;
  }
}

// Copies the stored file `source` to `target`, whose directories are real
// ones, with normal permissions (restoredMode): whatever entry holds the name
// (a file, a link, a hard link shared with a file elsewhere) is unlinked
// first instead of being written through, so nothing outside the working
// folder is written. A directory in the way fails with the platform's error.
// The copy is a new file: its modification time is now, so build tools see
// it as changed.
void replaceFile(const fs::path& source, const fs::path& target) {
  const fs::file_status status = fs::symlink_status(target);
  if (fs::exists(status) && !fs::is_directory(status)) fs::remove(target);
  fs::copy_file(source, target);
  fs::permissions(target, fs::perms(restoredMode(static_cast<mode_t>(fs::status(source).permissions()))));
}

// One file of the snapshot on its way into the working folder.
struct RestoreItem {
  const std::string* path = nullptr;
  const std::string* digest = nullptr;       // recorded in the snapshot
  std::optional<FileStat> present;           // the working file at that path, when the walk saw one
  std::optional<std::string> cached{};         // its trusted digest
  std::optional<std::string> workingDigest{};  // its digest, when known
  bool fresh = false;                        // workingDigest was read in this job
  bool copied = false;
};

// Copies the snapshot file over the working one unless the working file holds
// the same bytes with the same permission bits (samePermissionBits).
void restoreFile(const fs::path& filesDir, const fs::path& workingPath, RestoreItem& item) {
  const fs::path source = filesDir / *item.path;
  const fs::path target = workingPath / *item.path;
  if (item.present) {
    if (item.cached) {
      item.workingDigest = item.cached;
    } else {
      item.workingDigest = BackgroundFileTasks::hashFile(target);
      item.fresh = true;
    }
    struct stat stored {};
    if (*item.workingDigest == *item.digest && ::stat(source.c_str(), &stored) == 0 &&
        samePermissionBits(item.present->mode, stored.st_mode)) {
      return;
    }
  }
  replaceFile(source, target);
  item.copied = true;
}

}  // namespace

void VersionService::restoreSnapshot(const std::string& projectId, const std::string& version,
                                     const fs::path& workingPath) const {
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  const std::optional<VersionModel> record = loadVersion(projectId, version);
  if (!record) throw GeneralError("Version metadata not found for " + version);
  const fs::path filesDir = versionDir(projectId, version) / "files";
  fs::create_directories(workingPath);
  const IgnoreRules rules = IgnoreRules::forDirectory(workingPath);

  const std::vector<std::string> problems =
      BackgroundFileTasks::verifySnapshotFiles({filesDir, record->fileHashes}, *pool_);
  if (!problems.empty()) throw GeneralError("Snapshot integrity check failed: " + problems.front());

  // Stray files go; the snapshot's files that are there are remembered, so
  // that only those that differ are copied.
  const std::optional<fs::path> cacheFile = DigestCache::locationFor(workingPath);
  DigestCache cache = cacheFile ? DigestCache::load(*cacheFile) : DigestCache();
  const std::int64_t startedAt = DigestCache::nowNs();
  std::vector<std::optional<FileStat>> present(record->fileHashes.size());
  walkFiles(workingPath, [&](const WalkedFile& file) {
    if (const auto index = record->fileHashes.indexOf(file.relativePath)) {
      present[*index] = file.stat;
      return;
    }
    std::error_code ignored;  // a file that cannot be deleted stays; the restore goes on
    fs::remove(workingPath / file.relativePath, ignored);
  }, &rules, *pool_);

  OrderedPipeline<RestoreItem> pipeline(
      *pool_, [&](RestoreItem& item) { restoreFile(filesDir, workingPath, item); },
      [&](RestoreItem& item) {
        // A file left as it was keeps (or gains) its cache entry; a copy is new.
        if (item.copied || !item.present) return;
        if (item.fresh) {
          cache.record(*item.path, *item.present, *item.workingDigest, startedAt);
        } else {
          cache.keep(*item.path, *item.present);
        }
      });
  pipeline.run([&] {
    const auto& entries = record->fileHashes.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      RestoreItem item{&entries[i].first, &entries[i].second, present[i]};
      if (item.present) {
        item.cached = cache.find(*item.path, *item.present);
      } else {
        makeRealParents(workingPath, *item.path);  // here, in order: files share directories
      }
      pipeline.add(std::move(item), true);
    }
  });
  if (cacheFile) cache.save(*cacheFile);
}

std::optional<WorkingTreeBackup> VersionService::cleanWorkingTree(const std::string& projectId,
                                                                  const std::string& version,
                                                                  const fs::path& workingPath) const {
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  // Without a record nothing could be restored; fail before backing up.
  if (!loadVersion(projectId, version)) throw GeneralError("Version metadata not found for " + version);
  std::optional<WorkingTreeBackup> backup = backupWorkingTree(projectId, version, workingPath, now_());
  restoreSnapshot(projectId, version, workingPath);
  return backup;
}

}  // namespace kivo
