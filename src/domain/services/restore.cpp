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
#include "domain/services/working_file_copy.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// One file of the snapshot on its way into the working folder.
struct RestoreItem {
  const std::string* path = nullptr;
  const std::string* digest = nullptr;       // recorded in the snapshot
  std::optional<FileStat> present;           // the working file at that path, when the walk saw one
  std::optional<std::string> cached{};         // its trusted digest
  std::optional<std::string> workingDigest{};  // its digest, when known
  bool fresh = false;                        // workingDigest was read in this job
  bool copied = false;
  std::int64_t sizeBytes = 0;  // of the stored copy, for progress
};

// Copies the snapshot file over the working one unless the working file holds
// the same bytes with the same permission bits (samePermissionBits).
void restoreFile(const fs::path& filesDir, const fs::path& workingPath, RestoreItem& item) {
  const fs::path source = filesDir / *item.path;
  const fs::path target = workingPath / *item.path;
  struct stat stored {};
  const bool statted = ::stat(source.c_str(), &stored) == 0;
  if (statted) item.sizeBytes = stored.st_size;
  if (item.present) {
    if (item.cached) {
      item.workingDigest = item.cached;
    } else {
      item.workingDigest = BackgroundFileTasks::hashFile(target);
      item.fresh = true;
    }
    if (*item.workingDigest == *item.digest && statted && samePermissionBits(item.present->mode, stored.st_mode)) {
      return;
    }
  }
  replaceWithStoredCopy(source, target);
  item.copied = true;
}

}  // namespace

void VersionService::restoreSnapshot(const std::string& projectId, const std::string& version,
                                     const fs::path& workingPath, const WorkControl& control) const {
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  const std::optional<VersionModel> record = loadVersion(projectId, version);
  if (!record) throw GeneralError("Version metadata not found for " + version);
  const fs::path filesDir = versionDir(projectId, version) / "files";
  fs::create_directories(workingPath);
  const IgnoreRules rules = IgnoreRules::forDirectory(workingPath);

  WorkControl checking = control;
  checking.onProgress = [&](const WorkProgress& progress) {
    if (!control.onProgress) return;
    WorkProgress renamed = progress;
    renamed.phase = "Checking v" + version;
    control.onProgress(renamed);
  };
  const std::vector<std::string> problems =
      BackgroundFileTasks::verifySnapshots({{filesDir, record->fileHashes, record->totalSizeBytes}}, checking, *pool_).front();
  if (!problems.empty()) throw GeneralError("Snapshot integrity check failed: " + problems.front());
  ProgressMeter meter(control, "Restoring files", static_cast<std::int64_t>(record->fileHashes.size()),
                      record->totalSizeBytes, false);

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
        meter.advance(1, item.sizeBytes);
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
  meter.finish();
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
