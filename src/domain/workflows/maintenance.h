#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/integrity_report.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/working_file_guard.h"
#include "domain/workflows/confirmation.h"

namespace kivo {

class VaultPaths;

struct SnapshotSettings;

// The less frequent operations on one project: export name, deletion,
// cleaning the working tree, pruning versions and the integrity summary.
// Each operation that changes the vault holds the project's lock (waiting for
// another writer and recovering what a killed one left), works on the record
// as stored (re-read under the lock: `project` only names the project; its
// current version is the one protected), and appends its history entry last;
// a failure stops it where it is and leaves earlier steps done. Fails with
// InputError "Project metadata is unavailable." when the project has no
// record. Thread-safe as the repository and the version service are.

// The file name proposed for an export: the project's name with every space
// replaced by "_", then ".kivo.zip" ("My App" gives "My_App.kivo.zip"). No
// other character is changed. Pure.
std::string proposedExportFileName(std::string_view projectName);

// "Delete project" / "This permanently removes Kivo metadata, …", and, for
// a project with `keptBackups` > 0 backups of uncommitted work, that they are
// kept in the vault's "kept-backups" folder unless the user chooses
// otherwise (the screen offers deleting them too). Pure.
Confirmation deleteProjectConfirmation(std::size_t keptBackups = 0);

// The choice that goes with that question to delete the backups too: "Also
// delete its backup", "Also delete its 3 backups", or empty without
// backups. Pure.
std::string deleteBackupsChoice(std::size_t backups);

// What becomes of a project's backups of uncommitted work when the project
// is deleted (countBackups tells how many there are, for the confirmation).
enum class BackupsOnDelete { remove, keep };

// Name of the vault folder that keeps the backups of deleted projects.
inline constexpr std::string_view kKeptBackupsDirName = "kept-backups";

// Where the backups of deleted project `projectId` would be kept:
// "<vault>/kept-backups/<project id>", or with "-<random suffix>" when that
// is taken. Creates nothing.
std::filesystem::path keptBackupsDir(const VaultPaths& paths, const std::string& projectId);

// Removes the project's vault directory (snapshots, goals, notes, history,
// and its backups unless they are kept) and its index entry; the working
// folder is never touched, and no history entry is written (the log goes
// with the project). With BackupsOnDelete::keep, a project that has backups
// first has its whole backups folder renamed, in one step, to
// keptBackupsDir, which is returned (nothing otherwise). Holds the vault
// lock, and the project's while moving its backups. Fails with the
// repository's and the rename's errors; what was removed or moved before a
// failure stays so.
std::optional<std::filesystem::path> deleteProject(const ProjectRepository& repository, const std::string& projectId,
                                                   BackupsOnDelete backups = BackupsOnDelete::remove);

// "Integrity OK — <n> version(s) checked." for a valid report, otherwise
// "Integrity problems: " and the first three problems joined by ", ". Pure.
std::string integritySummary(const IntegrityReport& report);

// "Clean working tree" / "Uncommitted changes will be replaced by the current
// committed version. A backup will be created first."
Confirmation cleanWorkingTreeConfirmation();

// What cleaning the working tree wrote.
struct CleanResult {
  std::optional<WorkingTreeBackup> backup;  // nothing when the folder had no change to keep
  HistoryEntry entry;
  ConcurrentChanges meanwhile{};  // files other programs changed while the clean ran
};

// Backs up the uncommitted work of the project's working folder and restores
// its current version (SnapshotRestore::cleanWorkingTree), then appends
// "Restored working tree to v<version>" with {"version", "backup": true}. The
// project record is not rewritten. Its plan (WorkingFolderJournal) is
// written between the backup and the restore, so the next writer finishes a
// clean killed half way. Fails with the clean-up's errors (no backup
// made, working folder untouched) or the history append's.
CleanResult cleanWorkingTree(const ProjectRepository& repository, const SnapshotSettings& versions,
                             const ProjectModel& project);

// Deletes the selected versions one after the other, in the given order, then
// appends "Pruned selected versions" with {"versions", "protected_version"}.
// Returns the versions left, ascending. Fails with InputError, before
// anything is deleted, when the selection is empty, names the current version
// ("v<version> is the current version and cannot be pruned.") or a version the
// catalogue does not list ("Version <version> does not exist.").
std::vector<VersionModel> deleteSelectedVersions(const ProjectRepository& repository,
                                                 const SnapshotSettings& versions, const ProjectModel& project,
                                                 const std::vector<std::string>& selected);

// Keeps the newest `keep` versions (the current one always stays) and appends
// "Pruned versions, keeping newest <keep>" with {"keep_latest",
// "protected_version"}, also when nothing was deleted. Returns the versions
// left. Fails with InputError "Enter a whole number above 0." for keep < 1.
std::vector<VersionModel> keepNewestVersions(const ProjectRepository& repository, const SnapshotSettings& versions,
                                             const ProjectModel& project, std::int64_t keep);

// Deletes every version but the current one created more than `days` days
// (of 24 hours) ago and appends "Pruned versions older than <days> days" with
// {"older_than_days", "protected_version"}, also when nothing was deleted.
// Returns the versions left. Fails with InputError "Enter a whole number above
// 0." for days < 1.
std::vector<VersionModel> pruneVersionsOlderThan(const ProjectRepository& repository,
                                                 const SnapshotSettings& versions, const ProjectModel& project,
                                                 std::int64_t days);

}  // namespace kivo
