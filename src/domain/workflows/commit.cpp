#include "domain/workflows/commit.h"

#include <algorithm>
#include <unordered_set>

#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "data/models/goal_counts.h"
#include "domain/services/commit_journal.h"
#include "domain/services/file_jobs.h"
#include "domain/services/next_version.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_writer.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/working_folder_journal.h"
#include "domain/workflows/record_steps.h"

namespace kivo {

VersionBump bumpAfterCheckingGoal(VersionBump current, const GoalModel& goal) {
  const bool minorWork = goal.type == GoalType::newFeature || goal.type == GoalType::refactor ||
                         goal.priority == GoalPriority::critical;
  return current == VersionBump::patch && minorWork ? VersionBump::minor : current;
}

void checkCommitMessage(const CommitRequest& request) {
  if (trimmed(request.message).empty()) throw InputError("A commit message is required.");
}

namespace {

// Commits the working folder's changes that are not excluded as the next
// version of the session's project, as commitChanges describes. The walk that
// stores the snapshot's files is the commit's change scan: `scanned` and the
// check that a selected change is left run once it is done.
CommitResult commitWorkingFolder(ProjectSession& session, const CommitRequest& request,
                                 const std::function<void(const ChangeSummary&)>& scanned,
                                 const WorkControl& control) {
  const ProjectRepository& repository = session.repository();
  const ProjectModel project = session.project();
  if (!session.currentVersionDigests()) {
    throw StateError("The current snapshot is unavailable. Run an integrity check before committing.");
  }
  const std::unordered_set<std::string> excluded(request.excludedPaths.begin(), request.excludedPaths.end());
  const auto checkChanges = [&](const ChangeSummary& fresh) {
    if (scanned) scanned(fresh);
    const std::vector<FileChange> changes = fresh.all();
    if (std::all_of(changes.begin(), changes.end(), [&](const FileChange& c) { return excluded.count(c.path); })) {
      throw InputError("There are no selected changes left to commit. Scan again and try once files change.");
    }
  };

  const std::string version = nextVersion(project.currentVersion, request.bump).toString();
  const std::vector<std::string> tags = splitCommaList(request.tags);
  const std::string message = trimmed(request.message);
  std::optional<std::string> authorNote = trimmed(request.authorNote);
  if (authorNote->empty()) authorNote.reset();

  const LocalDateTime now = repository.vault().now();
  Json metadata = Json::object();
  metadata["version"] = version;
  metadata["completed_goals"] = request.goalsToComplete;
  metadata["tags"] = tags;
  metadata["excluded_files"] = request.excludedPaths;
  const CommitJournal journal{version, request.goalsToComplete, now,
                              HistoryEntry{uuidV4(), HistoryEventType::commit, now,
                                           "Committed v" + version + ": " + message, std::move(metadata)}};
  // The record carries the counts the goals will have once completed.
  const GoalCounts counts = countGoals(completeGoals(session.goals(), journal), now);
  const ProjectModelChanges record{.lastOpenedAt = now,
                                   .currentVersion = version,
                                   .versionCount = project.versionCount + 1,
                                   .hasUncommittedChanges = false,
                                   .openGoalsCount = counts.open,
                                   .overdueGoalsCount = counts.overdue,
                                   .completedGoalsCount = counts.completed,
                                   .inProgressGoalsCount = counts.inProgress};

  // The journal is written before the rename that publishes the snapshot: a
  // version in the catalogue that the record does not name is then provably
  // one whose commit never reached its record.
  bool journalWritten = false;
  std::optional<VersionModel> snapshot;
  std::optional<ProjectModel> stored;
  try {
    snapshot = SnapshotWriter(session.versions()).createSnapshot(
        session, version, message, request.goalsToComplete,
        {.tags = tags,
         .authorNote = authorNote,
         .excludedPaths = request.excludedPaths,
         .control = control,
         .changesFound = checkChanges,
         .beforePublish = [&] {
           writeCommitJournal(repository.paths(), project.id, journal);
           journalWritten = true;
         }});
    stored = repository.updateProject(project.copyWith(record));
    session.setProject(*stored);
  } catch (...) {
    if (!journalWritten) throw;
    // A failure once the journal is written (a full disk, a record that
    // cannot be written): unless the record names the version after all, the
    // version is taken out again before the failure is reported, so it is
    // never listed and then removed by the next recovery.
    std::optional<ProjectModel> after;
    try {
      after = repository.loadProject(project.id);
    } catch (const std::exception&) {
    }
    if (!snapshot || !after || after->currentVersion != version) {
      try {
        discardTree(repository.paths().getVersionsDir(project.id) / version);
        removeCommitJournal(repository.paths(), project.id);
      } catch (const std::exception&) {
        // the journal stays: the next recovery discards the version by it
      }
      throw;
    }
    stored = std::move(after);
  }
  finishCommit(session, journal, false);
  return {std::move(*snapshot), std::move(*stored), journal.entry};
}

}  // namespace

CommitResult commitChanges(const ProjectRepository& repository, const SnapshotSettings& versions,
                           const std::string& projectId, const CommitRequest& request,
                           const std::function<void(const ChangeSummary&)>& scanned,
                           const WorkControl& control) {
  checkCommitMessage(request);
  ProjectSession session(repository, versions, projectId, LockMode::exclusive);
  // Never a snapshot of a folder between two versions.
  requireNoInterruptedOperation(session.paths(), session.project());
  return commitWorkingFolder(session, request, scanned, control);
}

}  // namespace kivo
