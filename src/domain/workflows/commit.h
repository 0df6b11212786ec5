#pragma once

#include <string>
#include <vector>

#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/semantic_version.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/version_service.h"

namespace kivo {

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

// The fresh scan a commit starts with: the working folder against the record
// of the project's current version. Fails with StateError "The current
// snapshot is unavailable. Run an integrity check before committing." when
// that record is missing, and with the record's and the scan's errors.
ChangeSummary scanForCommit(const VersionService& versions, const ProjectModel& project);

// Commits the changes of `fresh` (the result of scanForCommit just before)
// that are not excluded as the next version of `project` (the record as the
// caller showed it): creates the snapshot, marks the chosen goals completed
// (linking the new version, completion time now; ids that no longer exist are
// ignored), stores the record with the new current version, version count + 1,
// no uncommitted changes, lastOpenedAt now and four recomputed goal counts
// (the due-this-week count is kept), and appends the "Committed v<version>:
// <message>" history entry.
// Fails, before anything is written, with InputError "A commit message is
// required." for a blank message or "There are no selected changes left to
// commit. Scan again and try once files change." when no change of `fresh` is
// left; with the snapshot's errors (nothing written); later failures (goals,
// record, history) leave the snapshot and earlier steps done. Thread-safe as
// the repository and the version service are.
CommitResult commitScannedChanges(const ProjectRepository& repository, const VersionService& versions,
                                  const ProjectModel& project, const CommitRequest& request,
                                  const ChangeSummary& fresh);

// checkCommitMessage, scanForCommit and commitScannedChanges in one call,
// for callers that need nothing of the scan.
CommitResult commitChanges(const ProjectRepository& repository, const VersionService& versions,
                           const ProjectModel& project, const CommitRequest& request);

}  // namespace kivo
