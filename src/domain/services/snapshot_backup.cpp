#include "domain/services/snapshot_backup.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/regular_files.h"
#include "core/filesystem/remove_tree.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/hash.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/file_jobs.h"
#include "domain/services/project_session.h"
#include "domain/services/version_catalogue.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

Json manifestOf(const WorkingTreeBackup& backup) {
  Json manifest = Json::object();
  manifest["base_version"] = backup.baseVersion;
  manifest["created_at"] = backup.createdAt.toIso();
  manifest["added"] = backup.added;
  manifest["modified"] = backup.modified;
  manifest["deleted"] = backup.deleted;
  Json digests = Json::object();
  for (const auto& [path, digest] : backup.digests) digests[path] = digest;
  manifest["digests"] = std::move(digests);
  if (backup.checkpoint) manifest["checkpoint"] = true;
  return manifest;
}

// What a backup must hold, decided before anything is written.
struct BackupPlan {
  // Files the copy leaves out: version files the working folder holds as
  // they are, and new files outside the scope.
  std::vector<std::string> unchanged;
  std::vector<std::string> ignoredEdited;  // version files ignored now whose content differs
  std::vector<std::string> deleted;        // version files gone from the folder
  bool empty(const ChangeSummary& changes) const {
    return changes.added.empty() && changes.modified.empty() && ignoredEdited.empty() && deleted.empty();
  }
};

BackupPlan planBackup(const FileHashes& baseHashes, const ChangeSummary& changes, const fs::path& workingPath) {
  BackupPlan plan;
  std::unordered_set<std::string> changed;
  for (const auto& change : changes.modified) changed.insert(change.path);
  // A version file the scan reports deleted may still be there, ignored by the
  // present rules. A restore writes the version's copy over it, so it is kept
  // when its content differs.
  for (const auto& change : changes.deleted) {
    const fs::path file = workingPath / pathFromText(change.path);
    changed.insert(change.path);
    if (!fs::is_regular_file(fs::symlink_status(file))) {
      plan.deleted.push_back(change.path);
    } else if (FileJobs::hashFile(file) != *baseHashes.find(change.path)) {
      plan.ignoredEdited.push_back(change.path);
    }
  }
  for (const auto& [path, digest] : baseHashes) {
    if (!changed.contains(path)) plan.unchanged.push_back(path);
  }
  return plan;
}

// Fills the "files" directory of a backup and its added and modified lists.
// Backup files are stored files (read-only, see storedMode): a backup is the
// only copy of the work a clean or a rollback replaced.
void copyChangedFiles(Vault& vault, const FileHashes& baseHashes, const BackupPlan& plan,
                      const fs::path& workingPath, const fs::path& filesDir, WorkingTreeBackup& backup) {
  // The copy job stores every non-ignored file but the unchanged ones, as they
  // are now, and refuses names that no manifest could hold.
  const SnapshotCopyResult copied = FileJobs::copySnapshotFiles(
      {workingPath, filesDir, IgnoreRules::forDirectory(workingPath), plan.unchanged, std::nullopt}, vault);
  for (const auto& [path, digest] : copied.hashes) {
    (baseHashes.contains(path) ? backup.modified : backup.added).push_back(path);
    backup.digests.insertOrAssign(path, digest);
  }
  for (const auto& path : plan.ignoredEdited) {
    const fs::path source = workingPath / pathFromText(path);
    const fs::path target = filesDir / pathFromText(path);
    fs::create_directories(target.parent_path());
    const OpenFile file = openRegular(source);
    const Streamed copied = writeCopy(file, source, target, storedMode(file.second.mode));
    backup.modified.push_back(path);
    backup.digests.insertOrAssign(path, copied.digest);
  }
}

}  // namespace

std::string backupName(LocalDateTime time) {
  char micros[8];
  std::snprintf(micros, sizeof micros, "%06d", time.microsecond());
  return time.format("yyyyMMdd-HHmmss") + "-" + micros;
}

std::string backupManifestText(const WorkingTreeBackup& backup) { return toPrettyJson(manifestOf(backup)); }

bool isWithinScope(std::string_view path, const std::vector<std::string>& scope) {
  if (scope.empty()) return true;
  return std::any_of(scope.begin(), scope.end(), [&](const std::string& item) {
    return item.empty() || path == item || (path.starts_with(item) && path[item.size()] == '/');
  });
}

namespace {

// backupWorkingTree against `base`, the record of `baseVersion` read under
// the project lock the caller holds.
std::optional<WorkingTreeBackup> backupAgainst(Vault& vault, const std::string& projectId,
                                               const std::string& baseVersion, const std::optional<VersionModel>& base,
                                               const fs::path& workingPath, LocalDateTime now,
                                               const std::vector<std::string>& scope,
                                               std::vector<ScannedFile>* files, bool checkpoint) {
  std::error_code ignored;
  ChangeSummary changes = ChangeDetectionService(vault).detectChanges(base, workingPath, files);
  // New files outside the scope stay out of the copy like unchanged ones.
  std::vector<std::string> outOfScope;
  for (const auto& change : changes.added) {
    if (!isWithinScope(change.path, scope)) outOfScope.push_back(change.path);
  }
  for (auto* list : {&changes.added, &changes.modified, &changes.deleted}) {
    std::erase_if(*list, [&](const FileChange& change) { return !isWithinScope(change.path, scope); });
  }
  static const FileHashes kNoFiles;
  const FileHashes& baseHashes = base ? base->fileHashes : kNoFiles;
  BackupPlan plan = planBackup(baseHashes, changes, workingPath);
  plan.unchanged.insert(plan.unchanged.end(), outOfScope.begin(), outOfScope.end());
  if (plan.empty(changes)) return std::nullopt;

  const fs::path backupsDir = vault.paths().getProjectDir(projectId) / kBackupsDirName;
  const std::string name = backupName(now);
  const fs::path staging = backupsDir / ("." + name + "." + uuidV4() + ".tmp");
  WorkingTreeBackup backup{backupsDir / name, baseVersion, now, {}, {}, plan.deleted, {}, checkpoint};
  try {
    fs::create_directories(staging / "files");
    copyChangedFiles(vault, baseHashes, plan, workingPath, staging / "files", backup);
    if (backup.added.empty() && backup.modified.empty() && backup.deleted.empty()) {
      removeTree(staging);  // the changes were undone while the backup ran
      return std::nullopt;
    }
    atomicWrite(staging / "manifest.json", backupManifestText(backup), false);
    publishTree(staging, backup.directory);
  } catch (...) {
    removeTree(staging, ignored);  // it may nest as deep as the working folder
    throw;
  }
  return backup;
}

}  // namespace

std::optional<WorkingTreeBackup> backupWorkingTree(Vault& vault, const std::string& projectId,
                                                   const std::string& baseVersion, const fs::path& workingPath,
                                                   LocalDateTime now, const std::vector<std::string>& scope,
                                                   std::vector<ScannedFile>* files, bool checkpoint) {
  std::error_code ignored;
  if (!fs::is_directory(workingPath, ignored)) return std::nullopt;
  const VaultLock lock = VaultLock::project(vault, projectId, LockMode::exclusive);
  const std::optional<VersionModel> base =
      VersionCatalogue(SnapshotSettings(vault)).loadVersion(projectId, baseVersion);
  return backupAgainst(vault, projectId, baseVersion, base, workingPath, now, scope, files, checkpoint);
}

std::optional<WorkingTreeBackup> backupWorkingTree(ProjectSession& session, LocalDateTime now,
                                                   const std::vector<std::string>& scope,
                                                   std::vector<ScannedFile>* files) {
  const ProjectModel& project = session.project();
  std::error_code ignored;
  if (!fs::is_directory(pathFromText(project.path), ignored)) return std::nullopt;
  return backupAgainst(session.vault(), project.id, project.currentVersion, session.currentVersionRecord(),
                       pathFromText(project.path), now, scope, files, false);
}

}  // namespace kivo

std::size_t std::hash<kivo::WorkingTreeBackup>::operator()(const kivo::WorkingTreeBackup& b) const noexcept {
  return kivo::hashValues(b.directory.native(), b.baseVersion, b.createdAt, b.added, b.modified, b.deleted,
                          b.checkpoint);
}
