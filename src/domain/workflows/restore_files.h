#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/working_file_guard.h"
#include "domain/workflows/confirmation.h"

namespace kivo {

struct SnapshotSettings;

// Bringing chosen files of a stored version back, into the working folder or
// into another folder, without touching versions or the project record.

// What a restore wrote.
struct RestoreFilesResult {
  std::string version;
  std::filesystem::path destination;        // the working folder or the folder given
  std::vector<std::string> restored;        // relative paths written, in record order
  std::optional<WorkingTreeBackup> backup;  // working files kept before they were replaced
  std::optional<HistoryEntry> entry;        // for a restore into the working folder
  ConcurrentChanges meanwhile{};            // files other programs changed while the restore ran
};

// The files of `record` that `selection` names, in record order, each once:
// an item is a file path, a folder (every file below it) or "." (every
// file); "./" and doubled or trailing slashes are tolerated. Fails with
// InputError "v<version> holds no file or folder <item>." for an item that
// names nothing in the record, and "Select at least one file to restore."
// for an empty selection. Pure.
std::vector<std::string> selectVersionFiles(const VersionModel& record, const std::vector<std::string>& selection);

// "Restored 3 files from v1.2.0" ("1 file" for one). Pure.
std::string restoredFilesMessage(std::size_t count, const std::string& version);

// The question before restoring files of `version` into the working folder,
// naming how many working files the restore replaces or brings back. Pure.
Confirmation restoreFilesConfirmation(std::size_t workingFilesChanged, const std::string& version);

// Restores the files `selection` names (selectVersionFiles) from `version`
// of project `shown.id`.
//
// Into the working folder (no `destination`, or one that is the working
// folder): under the project lock (waiting for another writer and recovering
// what a killed one left), checks the vault can be written and the stored
// copies verify, then backs up the selected paths whose working state
// differs from the current version, exactly as a rollback does
// (backupWorkingTree limited to the selection; nothing when nothing
// differs), then writes each file (links on the way are replaced, never
// written through), and appends the history entry restoredFilesMessage
// (type cleanWorkingTree; metadata "version", "files", "backup" as a JSON
// boolean and "backup_id", the backup's name or null). Files that the
// version does not select stay as they are; nothing is deleted. Its plan
// (WorkingFolderJournal) is written before the first file, so the next
// writer finishes a restore killed half way; refused with StateError while
// an earlier interrupted operation could not be finished.
//
// Into another folder: the folder (created when missing) receives the files
// at their relative paths; nothing is backed up and no history entry is
// written. The project lock is held shared. Refused, before anything is
// written, when a selected file is already there ("<path> is already in
// <folder>; choose an empty folder.") or the folder lies inside the vault.
//
// Fails, before anything is written, with InputError "Version <v> does not
// exist.", selectVersionFiles' errors, "Project metadata is unavailable.",
// GeneralError "Snapshot integrity check failed: <first problem>", the
// vault's write error and the backup's errors; a failure while writing
// leaves the files written so far (the backup holds what they replaced).
// Thread-safe as the repository and the version service are.
RestoreFilesResult restoreFiles(const ProjectRepository& repository, const SnapshotSettings& versions,
                                const ProjectModel& shown, const std::string& version,
                                const std::vector<std::string>& selection,
                                const std::optional<std::filesystem::path>& destination = std::nullopt);

}  // namespace kivo
