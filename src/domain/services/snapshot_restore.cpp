// SnapshotRestore::restoreSnapshot and cleanWorkingTree: making a working folder
// equal to a snapshot.

#include <utility>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/directory_handles.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/posix_file.h"
#include "core/filesystem/regular_files.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/vault_lock.h"
#include "core/support/errors.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"
#include "domain/services/path_checks.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/working_file_copy.h"
#include "domain/services/working_file_guard.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// One file of the snapshot on its way into the working folder.
struct RestoreItem {
  std::size_t index = 0;  // in the record
  const std::string* path = nullptr;
  const std::string* digest = nullptr;  // recorded in the snapshot
  std::optional<FileStat> present;      // the working file at that path, when the walk saw one
  std::optional<std::string> cached{};  // its trusted digest
  std::string name{};                   // in its directory

  std::int64_t sizeBytes = 0;  // of the stored copy, for progress
  bool missing = false;        // no regular file in the snapshot
  bool copy = false;           // the working file differs: the stored copy is copied over it
  bool damaged = false;        // to be copied, and the stored copy does not hold the recorded digest
  std::optional<std::string> workingDigest{};  // the working file's digest, when known
  bool fresh = false;                          // workingDigest was read in this job
};

// Consecutive files of the record in one stored directory, checked by one
// task of the pool: one hand-over per file would cost more than its check.
struct RestoreGroup {
  std::string dir;
  DirectoryHandles::Handle storedDir{};  // null when the snapshot has no such directory
  std::vector<RestoreItem> items{};
};

// Groups between the record and their delivery: each holds a directory
// handle. A large directory is split, so that its files are still checked
// side by side.
constexpr std::size_t kRestoreGroupWindow = 64;
constexpr std::size_t kRestoreGroupSize = 256;

// Decides whether the stored copy must be copied over the working file
// (unless the working file holds the same bytes with the same permission
// bits: samePermissionBits), and checks what the restore depends on: every
// stored copy must be there, and one to be copied must hold its digest.
void checkFile(const fs::path& filesDir, const fs::path& workingPath, const DirectoryHandles::Handle& storedDir,
               RestoreItem& item) {
  const fs::path source = filesDir / pathFromText(*item.path);
  const auto stored = storedDir ? statIfThere(*storedDir, item.name.c_str(), source) : std::nullopt;
  if (!stored || !stored->isRegular()) {
    item.missing = true;
    return;
  }
  item.sizeBytes = stored->sizeBytes;
  if (item.present) {
    if (item.cached) {
      item.workingDigest = item.cached;
    } else {
      item.workingDigest = FileJobs::hashFile(workingPath / pathFromText(*item.path));
      item.fresh = true;
    }
    if (*item.workingDigest == *item.digest && samePermissionBits(item.present->mode, stored->mode)) return;
  }
  item.copy = true;
  const std::optional<OpenFile> file = openRegularIfThere(*storedDir, item.name.c_str(), source);
  if (!file) {
    item.missing = true;  // replaced since it was looked at
    return;
  }
  item.damaged = stream(file->first.get(), source).digest != *item.digest;
}

}  // namespace

void SnapshotRestore::restoreSnapshot(const std::string& projectId, const std::string& version,
                                      const fs::path& workingPath, const WorkControl& control) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  const std::optional<VersionModel> record = VersionCatalogue(settings_).loadVersion(projectId, version);
  if (!record) throw GeneralError("Version metadata not found for " + version);
  restoreLocked(projectId, version, *record, workingPath, control, nullptr, nullptr);
}

void SnapshotRestore::restoreFromScan(ProjectSession& session, const std::string& version, const VersionModel& record,
                                      const std::vector<ScannedFile>& scanned, WorkingFileGuard& guard,
                                      const WorkControl& control) const {
  restoreLocked(session.projectId(), version, record, pathFromText(session.project().path), control, &scanned, &guard);
}

void SnapshotRestore::restoreLocked(const std::string& projectId, const std::string& version,
                                    const VersionModel& given, const fs::path& workingPath,
                                    const WorkControl& control, const std::vector<ScannedFile>* scannedFiles,
                                    WorkingFileGuard* guard) const {
  const VersionModel* record = &given;
  const fs::path filesDir = VersionCatalogue::versionDir(settings_.paths(), projectId, version) / "files";
  fs::create_directories(workingPath);
  const IgnoreRules rules = IgnoreRules::forDirectory(workingPath);
  const FileHashes& hashes = record->fileHashes;

  // The snapshot's files that are there are remembered with their digest
  // when it is known, so that only those that differ are checked and copied;
  // stray files are removed once the check passed. A scan made under the
  // lock gives them as it saw them (and kept the cache itself).
  const std::optional<fs::path> cacheFile =
      scannedFiles ? std::nullopt : DigestCache::locationFor(settings_.paths(), workingPath);
  DigestCache cache = cacheFile ? DigestCache::load(*cacheFile) : DigestCache();
  const std::int64_t startedAt = DigestCache::nowNs();
  std::vector<std::optional<FileStat>> present(hashes.size());
  std::vector<std::string> known(hashes.size());
  std::vector<std::string> strays;
  std::size_t next = 0;
  const auto see = [&](const std::string& path, const FileStat& stat, std::string digest) {
    control.throwIfCancelled();
    if (const auto index = hashes.indexOf(path, next)) {
      present[*index] = stat;
      known[*index] = std::move(digest);
      next = *index + 1;
      return;
    }
    strays.push_back(path);
  };
  if (scannedFiles) {
    for (const ScannedFile& file : *scannedFiles) see(file.path, file.stat, file.digest);
  } else {
    walkFiles(workingPath, [&](const WalkedFile& file) {
      see(file.relativePath, file.stat, cache.find(file.relativePath, file.stat).value_or(""));
    }, &rules, *settings_.vault);
  }

  // Nothing is touched before every stored copy is found, and every one to
  // be copied holds its recorded digest; the first problem in record order
  // stops the restore.
  ProgressMeter checking(control, "Checking v" + version, static_cast<std::int64_t>(hashes.size()),
                         record->totalSizeBytes);
  std::vector<std::pair<std::size_t, std::int64_t>> toCopy;  // record index and size
  std::int64_t copyBytes = 0;
  const auto deliver = [&](RestoreItem& item) {
    checking.advance(1, item.sizeBytes);
    if (item.missing || item.damaged) {
      throw GeneralError(std::string("Snapshot integrity check failed: ") +
                         (item.missing ? "missing " : "hash mismatch ") + *item.path);
    }
    if (item.copy) {
      toCopy.emplace_back(item.index, item.sizeBytes);
      copyBytes += item.sizeBytes;
      return;
    }
    // A file left as it is keeps (or gains) its cache entry.
    if (item.fresh) {
      cache.record(*item.path, *item.present, *item.workingDigest, startedAt);
    } else if (item.present) {
      cache.keep(*item.path, *item.present);
    }
  };
  OrderedPipeline<RestoreGroup> check(
      settings_.vault->pool(),
      [&](RestoreGroup& group) {
        for (RestoreItem& item : group.items) checkFile(filesDir, workingPath, group.storedDir, item);
      },
      [&](RestoreGroup& group) {
        for (RestoreItem& item : group.items) deliver(item);
      },
      kRestoreGroupWindow);
  check.run([&] {
    DirectoryHandles stored(filesDir, false);
    RestoreGroup group;
    const auto flush = [&] {
      if (!group.items.empty()) check.add(std::exchange(group, RestoreGroup{}), true);
    };
    const auto& entries = hashes.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      RestoreItem item{i, &entries[i].first, &entries[i].second, present[i]};
      auto [dir, name] = splitParent(*item.path);
      if (group.items.empty() || dir != group.dir || group.items.size() == kRestoreGroupSize) {
        flush();
        group.storedDir = stored.open(dir);
        group.dir = std::move(dir);
      }
      item.name = std::move(name);
      if (!known[i].empty()) item.cached = std::move(known[i]);
      group.items.push_back(std::move(item));
    }
    flush();
  });
  checking.finish();
  requireRestoreCanComplete(filesDir, workingPath, hashes, toCopy);

  ProgressMeter meter(control, "Restoring files", static_cast<std::int64_t>(toCopy.size()), copyBytes, false);
  for (const std::string& stray : strays) {
    std::error_code ignored;  // a file that cannot be deleted stays; the restore goes on
    guard ? guard->remove(stray) : fs::remove(workingPath / pathFromText(stray), ignored);
  }
  using Copy = std::pair<std::size_t, std::int64_t>;
  OrderedPipeline<Copy> copies(
      settings_.vault->pool(),
      [&](Copy& copy) {
        const std::string& path = hashes.entries()[copy.first].first;
        guard ? guard->replace(filesDir / pathFromText(path), path)
              : replaceWithStoredCopy(filesDir / pathFromText(path), workingPath / pathFromText(path));
      },
      [&](Copy& copy) { meter.advance(1, copy.second); });
  copies.run([&] {
    for (const Copy& copy : toCopy) {
      makeRealParents(workingPath, hashes.entries()[copy.first].first);  // here, in order: files share directories
      copies.add(copy, true);
    }
  });
  meter.finish();
  if (cacheFile) cache.save(*cacheFile);
  // The caller records the new state next: the files written and removed
  // must survive a power cut first.
  syncFileSystemOf(workingPath);
}

std::optional<WorkingTreeBackup> SnapshotRestore::cleanWorkingTree(const std::string& projectId,
                                                                   const std::string& version,
                                                                   const fs::path& workingPath,
                                                                   const BeforeRestore& beforeRestore,
                                                                   ConcurrentChanges* meanwhile) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  return cleanLocked(projectId, version, VersionCatalogue(settings_).loadVersion(projectId, version), workingPath,
                     [&](std::vector<ScannedFile>& files) {
                       return backupWorkingTree(*settings_.vault, projectId, version, workingPath, settings_.now(),
                                                {}, &files);
                     },
                     beforeRestore, meanwhile);
}

std::optional<WorkingTreeBackup> SnapshotRestore::cleanWorkingTree(ProjectSession& session,
                                                                   const BeforeRestore& beforeRestore,
                                                                   ConcurrentChanges* meanwhile) const {
  const ProjectModel& project = session.project();
  return cleanLocked(project.id, project.currentVersion, session.currentVersionRecord(), pathFromText(project.path),
                     [&](std::vector<ScannedFile>& files) {
                       return backupWorkingTree(session, settings_.now(), {}, &files);
                     },
                     beforeRestore, meanwhile);
}

std::optional<WorkingTreeBackup> SnapshotRestore::cleanLocked(
    const std::string& projectId, const std::string& version, const std::optional<VersionModel>& record,
    const fs::path& workingPath,
    const std::function<std::optional<WorkingTreeBackup>(std::vector<ScannedFile>&)>& backUp,
    const BeforeRestore& beforeRestore, ConcurrentChanges* meanwhile) const {
  // Without a record nothing could be restored; fail before backing up.
  if (!record) throw GeneralError("Version metadata not found for " + version);
  std::vector<ScannedFile> files;
  const std::int64_t scannedFrom = DigestCache::nowNs();
  std::optional<WorkingTreeBackup> backup = backUp(files);
  WorkingFileGuard guard(*settings_.vault, projectId, version, workingPath, files, scannedFrom, backup);
  if (beforeRestore) beforeRestore(backup);
  restoreLocked(projectId, version, *record, workingPath, {}, &files, &guard);
  ConcurrentChanges changes = guard.finish();
  if (meanwhile) *meanwhile = std::move(changes);
  return backup;
}

}  // namespace kivo
