#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/working_file_guard.h"

namespace kivo {

class Vault;

// The backups of uncommitted work that rollback, clean and restores make
// (see WorkingTreeBackup): listing them, bringing one back into the working
// folder, deleting one. A backup's id is its directory's name
// ("20261215-093012-123456"), which sorts by time.

// One backup as its manifest describes it. `problem` is set (and the other
// fields may be empty) when the manifest cannot be read, or when a stored
// copy is missing or shows its damage without being read (empty where its
// digest says it held bytes).
struct BackupSummary {
  std::string id{};
  std::filesystem::path directory{};
  std::optional<LocalDateTime> createdAt{};
  std::string baseVersion{};
  std::size_t added = 0;
  std::size_t modified = 0;
  std::size_t deleted = 0;
  bool verifiable = true;  // false for a backup made before manifests recorded digests
  bool checkpoint = false;  // taken on a timer (see checkpoints.h)
  std::optional<std::string> problem{};

  bool operator==(const BackupSummary&) const = default;
};

// The id of a backup just made. Pure.
std::string backupId(const WorkingTreeBackup& backup);

// What to say when other programs changed working files while an operation
// ran: "<n> files changed while this ran and were left as they are: a, b."
// and "What was written to files as they were replaced was backed up as
// <id>."; nothing when none did. Pure.
std::optional<std::string> concurrentChangesNotice(const ConcurrentChanges& changes);

// "Uncommitted changes were backed up as <id>." for a backup, then the
// concurrentChangesNotice of `meanwhile`; nothing for neither: what to say
// after a rollback, a clean or a restore. Pure.
std::optional<std::string> backupNotice(const std::optional<WorkingTreeBackup>& backup,
                                        const ConcurrentChanges& meanwhile = {});

// Every finished backup of the project, newest first (hidden backups still
// being made are left out). Writes nothing. Fails with file-system errors
// when the backups folder cannot be listed.
std::vector<BackupSummary> listBackups(const Vault& vault, const std::string& projectId);

// What is wrong with backup `id`, every stored copy read against its
// recorded digest (as a restore checks it): "<path> does not hold the bytes
// it recorded", "missing <path>", or why the manifest cannot be read; nothing
// when it is whole (or, without digests, when every copy is there). Writes
// nothing. Fails with InputError "No backup <id>." and file-system errors.
std::optional<std::string> backupProblem(const Vault& vault, const std::string& projectId, const std::string& id);

// Every path backup `id` lists (added, modified and deleted) with the
// recorded digest of its stored copy: "" for a deleted path, and for every
// path of a backup made before digests were recorded. Writes nothing. Fails
// with InputError "No backup <id>.", FormatError for a manifest that cannot
// be read, and file-system errors.
std::map<std::string, std::string> backupContents(const Vault& vault, const std::string& projectId,
                                                  const std::string& id);

// The number of finished backups, without reading their manifests (for the
// confirmation before deleting a project). Writes nothing.
std::size_t countBackups(const Vault& vault, const std::string& projectId);

// What bringing a backup back wrote.
struct BackupRestoreResult {
  std::string id;
  std::vector<std::string> restored;        // files written from the backup
  std::vector<std::string> removed;         // paths the backup lists as deleted that were there
  std::optional<WorkingTreeBackup> backup;  // the working folder's own state, kept first
  HistoryEntry entry;
  ConcurrentChanges meanwhile{};            // files other programs changed while the restore ran
};

// Puts backup `id` back into the working folder of project `shown.id`,
// under the project lock (waiting for another writer and recovering what a
// killed one left): checks the backup (manifest readable, every path safe,
// every listed file present and, when the manifest records digests, holding
// the bytes it recorded) and that the vault can be written, then backs
// up the working folder's paths the backup touches, as a rollback does
// (nothing when they hold the current version), writes the backup's added
// and modified files (links on the way replaced, never written through),
// removes the paths it lists as deleted (regular files and links only, never
// below a link; a working file another program changed since that backup's
// scan is left and reported in `meanwhile`, see WorkingFileGuard), and appends "Restored backup <id>" (type cleanWorkingTree;
// metadata "restored_backup", "files", "removed", "backup" as a JSON boolean
// and "backup_id", the new backup's id or null). The backup itself stays.
// Its plan (WorkingFolderJournal) is written before the first file, so the
// next writer finishes a restore killed half way; refused with StateError
// while an earlier interrupted operation could not be finished.
// Fails, before anything is written, with InputError "No backup <id>.",
// GeneralError "Backup <id> is damaged: <reason>. Nothing was restored."
// (the reason "<path> does not hold the bytes it recorded" for a stored copy
// whose digest differs), InputError "Project
// metadata is unavailable.", the vault's write error and the backup's
// errors; a failure while writing leaves the files written so far.
BackupRestoreResult restoreBackup(const ProjectRepository& repository, const ProjectModel& shown,
                                  const std::string& id);

// Deletes backup `id` of the project under the project lock (renamed to a
// hidden trash name first, so it is never listed half removed). Fails with
// InputError "No backup <id>." and file-system errors.
void deleteBackup(Vault& vault, const std::string& projectId, const std::string& id);

}  // namespace kivo
