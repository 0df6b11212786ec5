/*
 * Carries out the rarer operations on a project: deleting it, cleaning its working folder and
 * pruning its versions, along with the wording that goes with them. Clean and prunes open an
 * exclusive ProjectSession, work on the record it holds, and write their history entry after the
 * change, so an entry stands for work that was completed. A clean also puts a journal on disk
 * before it touches working files. Deletion takes the vault lock and then the project's instead of
 * a session, and leaves no history.
 */
#include "domain/workflows/maintenance.h"

#include <algorithm>

#include "core/filesystem/durability.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/counted.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "domain/services/working_folder_journal.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/prune_input.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/registered_folder.h"

namespace kivo {

std::string proposedExportFileName(std::string_view projectName) {
  std::string name(projectName);
  // Spaces are replaced one for one, so two in a row give "__".
  std::replace(name.begin(), name.end(), ' ', '_');
  return name + ".kivo.zip";
}

Confirmation deleteProjectConfirmation(std::size_t keptBackups) {
  std::string message =
      "This permanently removes Kivo metadata, versions, goals, notes, and history. The original working "
      "folder will NOT be deleted.";
  if (keptBackups > 0) {
    message += " Its " + counted(static_cast<std::int64_t>(keptBackups), "backup") +
               " of uncommitted work will be kept in the vault's \"" + std::string(kKeptBackupsDirName) +
               "\" folder unless you choose otherwise below.";
  }
  return {"Delete project", message};
}

std::string deleteBackupsChoice(std::size_t backups) {
  // Empty text means there is no choice to offer. A single backup is worded without its number,
  // which counted() would put in.
  if (backups == 0) return "";
  if (backups == 1) return "Also delete its backup";
  return "Also delete its " + counted(static_cast<std::int64_t>(backups), "backup");
}

std::optional<std::filesystem::path> deleteProject(const ProjectRepository& repository, const std::string& projectId,
                                                   BackupsOnDelete backups) {
  // The vault lock is taken before the project's, and both are held until the function returns.
  const VaultLock vault = lockVaultForWriting(repository.vault());
  // One hold for the kept backups and the removal.
  const VaultLock project = VaultLock::project(repository.vault(), projectId, LockMode::exclusive);
  std::optional<std::filesystem::path> kept;
  // Asking to keep backups of a project that has none moves nothing, creates no folder and returns
  // nothing.
  if (backups == BackupsOnDelete::keep && countBackups(repository.vault(), projectId) > 0) {
    recoverProject(repository.vault(), projectId);  // no half-built backup is kept
    // The free name is picked while the vault lock is held, so another deletion cannot claim it
    // before the rename.
    kept = keptBackupsDir(repository.paths(), projectId);
    // Only the parent is created. The last folder must stay absent, as the rename itself brings it
    // into being.
    createDirectoriesDurably(kept->parent_path());
    // One rename: the backups are either still in the project or kept.
    renameDurably(repository.paths().getProjectDir(projectId) / kBackupsDirName, *kept);
  }
  // Comes after the move: a failed move throws before anything is removed, and by now the backups
  // lie outside the directory being deleted.
  repository.deleteProject(projectId);
  return kept;
}

std::filesystem::path keptBackupsDir(const VaultPaths& paths, const std::string& projectId) {
  // The plain id is tried first. While a candidate is taken, a new suffix is drawn and added to
  // the bare id, not to the previous attempt. symlink_status does not follow links, so even a link
  // that points nowhere counts as taken. The answer holds only for the moment of the check, so a
  // caller that means to use it needs the vault lock.
  const std::filesystem::path root = paths.getVaultRoot() / kKeptBackupsDirName;
  std::filesystem::path dir = root / projectId;
  while (std::filesystem::exists(std::filesystem::symlink_status(dir))) dir = root / (projectId + "-" + randomSuffix());
  return dir;
}

std::string integritySummary(const IntegrityReport& report) {
  if (report.isValid()) {
    return "Integrity OK \u2014 " + counted(report.versionsVerified, "version") + " checked.";
  }
  std::string text = "Integrity problems: ";
  // With five problems the first three are shown and the other two are not mentioned; with fewer
  // than three, all are.
  const std::size_t shown = std::min<std::size_t>(report.problems.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : ", ") + report.problems[i];
  return text;
}

Confirmation cleanWorkingTreeConfirmation() {
  return {"Clean working tree",
          "Uncommitted changes will be replaced by the current committed version. A backup will be created first."};
}

// Builds the journal first, lets SnapshotRestore make the backup and restore the files, then
// finishes from that same journal. The entry's id and time are fixed before the work starts, so
// the entry in the plan on disk is the one returned to the caller.
CleanResult cleanWorkingTree(const ProjectRepository& repository, const SnapshotSettings& versions,
                             const ProjectModel& shown) {
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  ProjectModel project = session.project();
  requireRegisteredFolder(repository, project);
  // SnapshotRestore is handed the session, not this copy, so the record must be put back before
  // the clean starts.
  session.setProject(project);
  Json metadata = Json::object();
  metadata["version"] = project.currentVersion;
  metadata["backup"] = true;
  // Both versions are the current one, because a clean goes back to the committed state without
  // changing version.
  WorkingFolderJournal journal{.operation = "clean",
                               .fromVersion = project.currentVersion,
                               .restoredVersion = project.currentVersion,
                               .entry = {uuidV4(), HistoryEventType::cleanWorkingTree, repository.vault().now(),
                                         "Restored working tree to v" + project.currentVersion, std::move(metadata)}};
  // The plan is on disk between the backup and the first working file
  // written: the next writer finishes a clean killed half way.
  ConcurrentChanges meanwhile;
  std::optional<WorkingTreeBackup> backup = SnapshotRestore(versions).cleanWorkingTree(
      session, [&](const std::optional<WorkingTreeBackup>& made) {
        // The id exists only once the backup is made, which is why the journal is written from
        // this callback. Without a backup the field keeps its default. The lambda changes
        // `journal` by reference, so the finishing step below sees the id too.
        if (made) journal.backupId = backupId(*made);
        writeWorkingFolderJournal(repository.paths(), project.id, journal);
      },
      &meanwhile);
  finishWorkingFolderOperation(repository, versions, project, journal, false);
  return {std::move(backup), journal.entry, std::move(meanwhile)};
}

// The exclusive session lasts to the end, so the check, the deletions, the history entry and the
// returned list all see the same catalogue, with no other writer in between.
std::vector<VersionModel> deleteSelectedVersions(const ProjectRepository& repository,
                                                 const SnapshotSettings& versions, const ProjectModel& shown,
                                                 const std::vector<std::string>& selected) {
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  const ProjectModel& project = session.project();
  // The whole selection is checked before the first deletion, so a bad last name costs no version.
  checkPruneSelection(VersionCatalogue(versions).listVersionSummaries(project.id), selected, project.currentVersion);
  // A failure here leaves the versions before it deleted and skips the history entry below.
  for (const std::string& version : selected) VersionPruning(versions).deleteVersion(project.id, version);

  Json metadata = Json::object();
  metadata["versions"] = selected;
  metadata["protected_version"] = project.currentVersion;
  appendHistoryEntry(repository, project.id, HistoryEventType::versionPruned, "Pruned selected versions",
              std::move(metadata));
  return VersionCatalogue(versions).listVersions(project.id);
}

std::vector<VersionModel> keepNewestVersions(const ProjectRepository& repository, const SnapshotSettings& versions,
                                             const ProjectModel& shown, std::int64_t keep) {
  // Checked before the session opens, so a bad number is refused without waiting for the lock.
  requireCountAboveZero(keep);
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  const ProjectModel& project = session.project();
  VersionPruning(versions).pruneVersions(project.id, keptCount(keep), project.currentVersion);

  Json metadata = Json::object();
  // Records the number as the user gave it, not the converted count passed to the pruning.
  metadata["keep_latest"] = keep;
  metadata["protected_version"] = project.currentVersion;
  appendHistoryEntry(repository, project.id, HistoryEventType::versionPruned,
              "Pruned versions, keeping newest " + std::to_string(keep), std::move(metadata));
  return VersionCatalogue(versions).listVersions(project.id);
}

std::vector<VersionModel> pruneVersionsOlderThan(const ProjectRepository& repository,
                                                 const SnapshotSettings& versions, const ProjectModel& shown,
                                                 std::int64_t days) {
  requireCountAboveZero(days);
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  const ProjectModel& project = session.project();
  // The current version is passed along so that it stays however old it is.
  VersionPruning(versions).pruneVersionsOlderThan(project.id, pruneAge(days), project.currentVersion);

  Json metadata = Json::object();
  metadata["older_than_days"] = days;
  metadata["protected_version"] = project.currentVersion;
  appendHistoryEntry(repository, project.id, HistoryEventType::versionPruned,
              "Pruned versions older than " + std::to_string(days) + " days", std::move(metadata));
  // Read again after the pruning, with the lock still held, so the list shows what is really left.
  return VersionCatalogue(versions).listVersions(project.id);
}

}  // namespace kivo
