/*
 * Writes chosen files of a stored version either into the project's working folder or into a
 * separate one. Both ways resolve the selection against the version's record and verify the stored
 * copies before writing a file. The separate folder then gets plain copies under a shared lock,
 * while the working folder goes through a session with an exclusive lock, a backup, a journal and
 * a guard. The journal drives the copying and the finishing step, so it must be written before
 * either.
 */
#include "domain/workflows/restore_files.h"

#include <algorithm>
#include <unordered_set>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/counted.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"
#include "domain/services/path_checks.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_settings.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/working_file_copy.h"
#include "domain/services/working_folder_journal.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/registered_folder.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Fails unless every selected stored copy holds its recorded digest.
void verifySelected(Vault& vault, const VersionModel& record, const fs::path& filesDir,
                    const std::vector<std::string>& paths) {
  // Narrowing the digests to the selection means damage in an unselected file does not block the
  // restore. Each path must come from this same record, since the result of `find` is dereferenced
  // without a check.
  FileHashes selected;
  for (const std::string& path : paths) selected.insertOrAssign(path, *record.fileHashes.find(path));
  const std::vector<std::string> problems = FileJobs::verifySnapshotFiles({filesDir, selected}, vault);
  if (!problems.empty()) throw GeneralError("Snapshot integrity check failed: " + problems.front());
}

// Compares path text only, so both paths must already be canonical. With root "/v", "/v/a" gives
// "a" and counts as below, while "/w" gives "../w" and does not. An empty result means no relative
// path could be formed.
bool isBelow(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

RestoreFilesResult restoreElsewhere(const SnapshotSettings& versions, const ProjectModel& project,
                                    const std::string& version, const std::vector<std::string>& selection,
                                    const fs::path& destination) {
  // Both paths are resolved through links as far as they exist, so a link leading into the vault
  // is caught and a destination that is still to be created is accepted.
  const fs::path vault = fs::weakly_canonical(versions.paths().getVaultRoot());
  const fs::path target = fs::weakly_canonical(fs::absolute(destination));
  if (target == vault || isBelow(target, vault)) {
    throw InputError("Files cannot be restored into the Kivo vault (" + pathText(vault) + ").");
  }
  // Shared is enough because the vault is only read here; it is held until the copies are written.
  const VaultLock lock = VaultLock::project(*versions.vault, project.id, LockMode::shared);
  const VersionModel record = storedVersionRecord(versions, project.id, version);
  const std::vector<std::string> paths = selectVersionFiles(record, selection);
  for (const std::string& path : paths) {
    // The status of the link itself is asked for, so even a link whose target is gone counts as an
    // existing entry. The loop covers the whole selection before the first copy is written.
    if (fs::exists(fs::symlink_status(target / pathFromText(path)))) {
      throw InputError(path + " is already in " + pathText(target) + "; choose an empty folder.");
    }
  }
  const fs::path filesDir = versions.paths().getVersionsDir(project.id) / version / "files";
  verifySelected(*versions.vault, record, filesDir, paths);
  writeStoredCopies(filesDir, target, paths);
  syncFileSystemOf(target);  // durable before the command reports it
  return {version, target, paths, std::nullopt, std::nullopt};
}

}  // namespace

std::vector<std::string> selectVersionFiles(const VersionModel& record, const std::vector<std::string>& selection) {
  if (selection.empty()) throw InputError("Select at least one file to restore.");
  std::vector<std::string> scope;
  for (const std::string& item : selection) {
    const std::string path = typedRelativePath(item);
    // An item must match at least one recorded file: "src" passes when the record holds
    // "src/a.txt". One unmatched item fails the whole selection, and the error quotes it as it was
    // typed.
    const bool names = std::any_of(record.fileHashes.begin(), record.fileHashes.end(),
                                   [&](const auto& entry) { return isWithinScope(entry.first, {path}); });
    if (!names) throw InputError("v" + record.version + " holds no file or folder " + item + ".");
    scope.push_back(path);
  }
  std::vector<std::string> paths;
  // Walking the record instead of the selection gives record order and keeps overlapping items
  // from repeating a file: "src" together with "src/a.txt" yields "src/a.txt" once.
  for (const auto& [path, digest] : record.fileHashes) {
    if (isWithinScope(path, scope)) paths.push_back(path);
  }
  return paths;
}

std::string restoredFilesMessage(std::size_t count, const std::string& version) {
  return "Restored " + std::to_string(count) + (count == 1 ? " file" : " files") + " from v" + version;
}

Confirmation restoreFilesConfirmation(std::size_t workingFilesChanged, const std::string& version) {
  return {"Restore files", "Restoring from v" + version + " changes " +
                               counted(static_cast<std::int64_t>(workingFilesChanged), "working file") +
                               ". What it replaces is backed up first; other files stay as they are."};
}

RestoreFilesResult restoreFiles(const ProjectRepository& repository, const SnapshotSettings& versions,
                                const ProjectModel& shown, const std::string& version,
                                const std::vector<std::string>& selection,
                                const std::optional<fs::path>& destination) {
  if (destination) {
    std::error_code differs;
    // A destination that is the working folder under another spelling or through a link falls
    // through to the full restore with its backup. When the comparison fails, for instance because
    // the destination does not exist yet, it is treated as a separate folder.
    if (!fs::equivalent(*destination, pathFromText(shown.path), differs) || differs) {
      return restoreElsewhere(versions, shown, version, selection, *destination);
    }
  }
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  // A copy, because the folder check may change the record; the session gets the checked one back
  // before it is used for the backup.
  ProjectModel project = session.project();
  requireRegisteredFolder(repository, project);
  session.setProject(project);
  // The current version's record is read once, for the files and the backup.
  const bool current = version == project.currentVersion && session.currentVersionRecord();
  const VersionModel record =
      current ? *session.currentVersionRecord() : storedVersionRecord(versions, project.id, version);
  const std::vector<std::string> paths = selectVersionFiles(record, selection);
  const fs::path filesDir = repository.paths().getVersionsDir(project.id) / version / "files";
  verifySelected(*versions.vault, record, filesDir, paths);
  // Checked before the backup, so an unwritable vault is reported while the working folder is
  // still untouched.
  requireWritableDirectory(repository.paths().getProjectDir(project.id));

  requireNoInterruptedOperation(repository.paths(), project);

  std::vector<ScannedFile> files;
  // Taken before the backup's scan starts, so the time given to the guard is no later than the
  // moment any file was scanned.
  const std::int64_t scannedFrom = DigestCache::nowNs();
  // `paths` limits the backup to the selection, and `files` receives what the scan saw, which the
  // guard below needs along with the backup.
  std::optional<WorkingTreeBackup> backup = backupWorkingTree(session, repository.vault().now(), paths, &files);
  WorkingFileGuard guard(repository.vault(), project.id, project.currentVersion, pathFromText(project.path), files, scannedFrom,
                         backup);
  Json metadata = Json::object();
  metadata["version"] = version;
  metadata["files"] = paths;
  metadata["backup"] = backup.has_value();
  // The id is stored as an explicit null when nothing was backed up, so the key is present either
  // way.
  metadata["backup_id"] = backup ? Json(backupId(*backup)) : Json(nullptr);
  // The plan is on disk before the first working file is written: the next
  // writer finishes a restore killed half way.
  const WorkingFolderJournal journal{
      .operation = "restore",
      .fromVersion = project.currentVersion,
      .sourceDir = pathText(fs::path("versions") / version / "files"),
      .written = paths,
      .backupId = backup ? std::optional(backupId(*backup)) : std::nullopt,
      .entry = {uuidV4(), HistoryEventType::cleanWorkingTree, repository.vault().now(),
                restoredFilesMessage(paths.size(), version), std::move(metadata)}};
  writeWorkingFolderJournal(repository.paths(), project.id, journal);
  applyFileCopies(repository.paths(), project.id, pathFromText(project.path), journal, &guard);
  // The guard is closed once the copies are done and before the operation is finished; what it
  // reports goes back to the caller with the result.
  ConcurrentChanges meanwhile = guard.finish();
  finishWorkingFolderOperation(repository, versions, project, journal, false);
  // Copied from the journal, so the caller receives the same entry, id and time included, that the
  // journal carries.
  HistoryEntry entry = journal.entry;
  return {version, pathFromText(project.path), paths, std::move(backup), std::move(entry), std::move(meanwhile)};
}

}  // namespace kivo
