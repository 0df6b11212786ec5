#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/work_progress.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/working_file_guard.h"
#include "domain/workflows/confirmation.h"

namespace kivo {

struct SnapshotSettings;

// What a rollback wrote.
struct RollbackResult {
  ProjectModel project;                    // as stored
  std::vector<std::string> remaining;      // the versions left, ascending
  std::optional<WorkingTreeBackup> backup; // the uncommitted work kept before restoring, if there was any
  HistoryEntry entry;
  // The discarded versions' folders, already out of the catalogue under
  // trash names, when the caller removes them (DiscardedRemoval::byCaller).
  std::vector<std::filesystem::path> discarded;
  ConcurrentChanges meanwhile{};  // files other programs changed while the rollback ran
};

// Who removes the folders of the versions a rollback discards: the rollback
// before it returns, or the caller afterwards (removeDiscardedVersions), so
// that a window can report the rollback done while the removal goes on.
enum class DiscardedRemoval { beforeReturning, byCaller };

// The versions a project can roll back to: those strictly lower than
// `currentVersion`, highest first. Versions whose text does not parse are left
// out. Fails with FormatError when `currentVersion` does not parse. Pure.
std::vector<VersionModel> rollbackCandidates(const std::vector<VersionModel>& versions,
                                             std::string_view currentVersion);

// The same choice over version texts: the positions in `versions` of the
// candidates, highest version first. Fails as rollbackCandidates. Pure.
std::vector<std::size_t> rollbackCandidatePositions(const std::vector<std::string>& versions,
                                                    std::string_view currentVersion);

// "Confirm rollback" / "This replaces tracked files with v<target> and
// permanently discards newer snapshots. Uncommitted changes are backed up
// first." Pure.
Confirmation rollbackConfirmation(std::string_view target);

// Re-reads the project record and checks that `target` is still a version
// below its current one that the catalogue lists (same text; the versions
// above it are not read, see VersionCatalogue::listVersionNames). Returns the
// re-read record. Fails with InputError "Project metadata is unavailable."
// when the project has no record, and "That rollback target is no longer
// available. Refresh and choose an earlier snapshot." when the target is not
// lower, not listed, or cannot be checked (unparsable version, unreadable
// catalogue). Writes nothing.
ProjectModel checkRollbackTarget(const ProjectRepository& repository, const SnapshotSettings& versions,
                                 const std::string& projectId, const std::string& target);

// Rolls the working folder of project `shown.id` back to `target`, under the
// project lock (waiting for another writer and recovering what a killed one
// left): re-checks the target (checkRollbackTarget) and that the project is
// still at `shown.currentVersion` (so no version the user has not seen is
// discarded), checks that the vault can be written, then, when the folder
// differs from the current version, keeps a backup of it exactly as
// cleaning the working tree does (if the backup cannot be made, nothing is
// restored); then restores the target, stores the record (current version =
// target, version count = versions left, no uncommitted changes, lastOpenedAt
// now), appends "Rolled back to v<target>", and discards every version
// directory named as a newer version (each renamed to the trash first; their
// records are never read; `removal` says who removes them). Its plan (an
// operation journal, see WorkingFolderJournal) is written after the backup
// and before the first working file changes: a kill from there on is
// finished by the next writer, newer versions discarded included.
// Fails with checkRollbackTarget's InputErrors, InputError "The project
// changed since this rollback was chosen; it is now at v<version>. Review it
// and try again.", the vault's write error, and the backup's, the restore's
// (working folder possibly partly restored, all versions kept, record
// unchanged) and later steps' errors; steps already done stay done.
// `control` reports the restore's phases and may cancel it while the target
// is being checked (OperationCancelled: versions, record and working folder
// unchanged; a backup made by then stays listed); once files are written the
// rollback finishes. Thread-safe as the repository and the version service
// are.
RollbackResult rollback(const ProjectRepository& repository, const SnapshotSettings& versions,
                        const ProjectModel& shown, const std::string& target, const WorkControl& control = {},
                        DiscardedRemoval removal = DiscardedRemoval::beforeReturning);

// Removes the folders a rollback left to its caller (RollbackResult::discarded). Needs no lock: nothing
// else uses a trash name, and a recovery removing the same trash at once is
// harmless. Failures are ignored (the next recovery tries again).
void removeDiscardedVersions(const std::vector<std::filesystem::path>& discarded);

}  // namespace kivo
