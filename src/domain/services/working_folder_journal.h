#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/working_file_guard.h"

namespace kivo {

class VaultPaths;

struct SnapshotSettings;

// The plan of an operation that rewrites the working folder (a rollback, a
// clean, a restore of files, a backup restore), written before its first
// working file changes, so that a process killed half way never leaves the
// folder silently mixed: the next writer of the project finishes the plan
// (recoverProject) or says that the folder is between two states.
//
// Stored as ".operation-journal.json" in the project's vault folder, under
// the project lock, replaced whole by rename; removed once the operation's
// records are stored.
// (Each member is brace-initialised so designated initialisers may leave
// any out.)
struct WorkingFolderJournal {
  std::string operation{};    // "rollback", "clean", "restore" or "backup restore", for messages
  std::string fromVersion{};  // the record's current version when the operation began
  // What changes in the working folder: the whole folder restored to
  // `restoredVersion`, or else the files `written` copied from `sourceDir`
  // (relative to the project's vault folder) and the paths `removed` deleted.
  std::optional<std::string> restoredVersion{};
  std::string sourceDir{};
  std::vector<std::string> written{};
  std::vector<std::string> removed{};
  // A rollback: the record moves to `restoredVersion` and every newer version
  // is discarded.
  bool movesRecord = false;
  std::optional<std::string> backupId{};  // the backup of the uncommitted work made before it began
  bool applied = false;                 // the working folder is done; only the records are left
  HistoryEntry entry{};                 // the operation's history entry

  // "v1.2.0", "backup 20260101-…": what the folder is being changed to.
  std::string targetText() const;

  Json toJson() const;
  static WorkingFolderJournal fromJson(const Json& json);
};

// Writes the journal of project `projectId` (replacing any). Caller holds the
// project lock.
void writeWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId,
                               const WorkingFolderJournal& journal);

// The journal left in the project's folder, if any (one that cannot be read
// was never written whole, since it is replaced by rename: none).
std::optional<WorkingFolderJournal> readWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId);

// Whether a journal is left in the project's folder: a reader about to look
// at the working folder takes the write lock first (lockProjectForWriting),
// so that recovery finishes the operation or says it cannot.
bool hasWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId);

// Removes the journal; nothing when there is none (an operation cancelled
// before its first working file changed).
void removeWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId);

// Fails with StateError saying that the working folder is between two
// states and how to finish it while a journal is left that recovery could
// not finish (what a commit or a partial restore must not build on).
void requireNoInterruptedOperation(const VaultPaths& paths, const ProjectModel& record);

// Copies the stored files `paths` below `sourceDir` into `destination`
// (created when missing), through real directories only
// (makeRealParents, replaceWithStoredCopy). With `guard`, every working file
// is replaced through it (`destination` is then the working folder it
// guards), so that what another program wrote meanwhile is kept.
void writeStoredCopies(const std::filesystem::path& sourceDir, const std::filesystem::path& destination,
                       const std::vector<std::string>& paths, WorkingFileGuard* guard = nullptr);

// Removes the working entry at `relative` unless a link or a non-directory
// lies on the way to it (through `guard` when given). Returns whether
// something was removed.
bool removeWorkingEntry(const std::filesystem::path& root, const std::string& relative,
                        WorkingFileGuard* guard = nullptr);

// The working-folder step of a plan that copies files (not a whole-folder
// restore): writes `written`, removes `removed` (through `guard` when
// given); returns the paths removed.
std::vector<std::string> applyFileCopies(const VaultPaths& vaultPaths, const std::string& projectId,
                                         const std::filesystem::path& workingPath, const WorkingFolderJournal& journal,
                                         WorkingFileGuard* guard = nullptr);

// What finishing an operation's records did.
struct FinishedOperation {
  ProjectModel project;                              // the record as stored afterwards
  std::vector<std::filesystem::path> discarded;      // a rollback's newer versions, under trash names
};

// Records a plan whose working folder is done: marks the journal applied,
// stores the record (a rollback: current version, version count, no
// uncommitted changes unless `workLeftInFolder`: files another program
// changed meanwhile were left as they are), appends the entry (unless `entryMayExist` and the
// newest entries hold it already), trashes a rollback's newer versions, and
// removes the journal. Caller holds the project lock.
FinishedOperation finishWorkingFolderOperation(const ProjectRepository& repository, const SnapshotSettings& versions,
                                               const ProjectModel& project, WorkingFolderJournal journal,
                                               bool entryMayExist, bool workLeftInFolder = false);

// Finishes the plan a killed operation left on project `record`: backs up
// what in the folder differs from the plan's starting version and will be
// replaced (the killed operation's own backup may miss what changed since),
// does the working-folder step again, then finishWorkingFolderOperation.
// Returns the notice to show, or nothing without a journal. When the plan
// cannot be finished, fails with StateError saying that the working folder is
// between two states and how to finish it; the journal stays.
std::optional<std::string> finishInterruptedOperation(const ProjectRepository& repository,
                                                      const SnapshotSettings& versions, const ProjectModel& record);

}  // namespace kivo
