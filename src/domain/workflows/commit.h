#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/support/work_progress.h"
#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/semantic_version.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/change_detection_service.h"

namespace kivo {

struct SnapshotSettings;

// What the commit dialog holds when the user presses "Commit" (raw texts).
// (Members are brace-initialised so designated initialisers may name only
// the values given.)
struct CommitRequest {
  std::string message{};
  VersionBump bump = VersionBump::patch;
  std::vector<std::string> excludedPaths{};    // deselected changes, in the order deselected
  std::string tags{};                          // comma-separated
  std::string authorNote{};
  std::vector<std::string> goalsToComplete{};  // goal ids, in the order checked
};

// What a commit wrote.
struct CommitResult {
  VersionModel version;
  ProjectModel project;  // as stored
  HistoryEntry entry;
};

// The increment after the user checks `goal` to complete: `patch` becomes
// `minor` for a new feature, a refactor or a critical goal; `minor` and
// `major` never change. Pure.
VersionBump bumpAfterCheckingGoal(VersionBump current, const GoalModel& goal);

// Fails with InputError "A commit message is required." when the message is
// blank; nothing is scanned then. Pure.
void checkCommitMessage(const CommitRequest& request);

// The one commit entry point, of the desktop app and of `kivo-cli commit`:
// checks the message, takes the project lock (waiting for another writer, and
// recovering what a killed one left), re-reads the project record, and
// stores the working folder as the next version's snapshot in one walk that
// is also its change scan against the current version (a file found
// unchanged shares its previous copy, any other is copied as it is then, its
// digest taken from the bytes stored; excluded files keep their previous
// copy). Once the files are stored it calls `scanned` with the changes
// (which may refuse by throwing) and checks that a change not excluded is
// left; a refusal removes the snapshot being built. It then publishes it by storing the record with the new current version,
// version count + 1, no uncommitted changes, lastOpenedAt now and four
// recomputed goal counts (the due-this-week count is kept), then marks the
// chosen goals completed (linking the new version, completion time now; ids
// that no longer exist are ignored) and appends the "Committed v<version>:
// <message>" history entry. A commit journal (see CommitJournal), written
// before the snapshot's rename, lets the next writer finish the last two
// steps should the process die after publishing, and proves a version the
// record never named unacknowledged should it die before. A failure after
// the rename takes the version out again before it is reported (unless the
// record names it after all: then the commit finishes). Fails with
// StateError saying the folder is between two states while an interrupted
// rollback, clean or restore could not be finished (nothing is written).
// Fails, leaving nothing written, with InputError "A commit message is
// required." for a blank message, "Project metadata is unavailable." when the
// project has no record, or "There are no selected changes left to commit.
// Scan again and try once files change." when no change of the scan is left;
// with StateError "The current snapshot is unavailable. Run an integrity
// check before committing." when the current version has no record; with the
// lock's LockTimeoutError, the scan's and the snapshot's errors (nothing
// written); later failures leave the published version in place for
// recovery to finish. `control` reports the snapshot's copy and may
// cancel it: a cancelled commit fails with OperationCancelled and leaves
// nothing behind (the snapshot being built is removed; nothing else was
// written yet). Thread-safe as the repository and the version service
// are.
CommitResult commitChanges(const ProjectRepository& repository, const SnapshotSettings& versions,
                           const std::string& projectId, const CommitRequest& request,
                           const std::function<void(const ChangeSummary&)>& scanned = {},
                           const WorkControl& control = {});

}  // namespace kivo
