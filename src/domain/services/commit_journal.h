#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/history_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

class ProjectSession;

class VaultPaths;

// The proof of what a commit did. A commit builds its snapshot under a
// hidden name, writes this journal, renames the snapshot into the catalogue,
// then publishes the version by storing the project record with it as the
// current version; completing the goals and appending the history entry come
// after. The journal lets a later operation finish those steps when the
// process died after the record was stored, and tells it that the version
// was never acknowledged (so its folder may go) when the record was not.
// Without a journal, recovery never takes a complete version away.
//
// Stored as ".commit-journal.json" in the project's vault folder while the
// commit runs, under the project lock (so an export, which holds the lock
// shared, never sees it).
struct CommitJournal {
  std::string version;                        // the version the commit publishes
  std::vector<std::string> completedGoalIds;  // goals to mark completed by it
  LocalDateTime completedAt;
  HistoryEntry entry;                         // the "commit" history entry

  Json toJson() const;
  static CommitJournal fromJson(const Json& json);
};

// Writes the journal of project `projectId` (replacing any). Caller holds the
// project lock. Fails with file-system errors.
void writeCommitJournal(const VaultPaths& paths, const std::string& projectId, const CommitJournal& journal);

// The journal left in the project's folder, if any; nothing when there is
// none or it cannot be read (a journal is written whole by rename, so an
// unreadable one was never part of a commit).
std::optional<CommitJournal> readCommitJournal(const VaultPaths& paths, const std::string& projectId);

// Completes the journal's goals (those not yet linked to its version) and
// appends its history entry, then removes the journal. With
// `entryMayExist`, the entry is appended only when the newest entries of the
// log do not hold it already (a repeat after a crash). Caller holds the
// project lock: `session`, whose goals are read (once) and handed the goals
// as saved. Returns them.
std::vector<GoalModel> finishCommit(ProjectSession& session, const CommitJournal& journal, bool entryMayExist);

// The goals with the journal's goals completed by its version: each goal
// named in it that does not yet link the version is marked completed at
// `completedAt` with the version appended; ids of goals that no longer exist
// are ignored. Pure.
std::vector<GoalModel> completeGoals(std::vector<GoalModel> goals, const CommitJournal& journal);

// Removes the journal of the project; nothing when there is none.
void removeCommitJournal(const VaultPaths& paths, const std::string& projectId);

}  // namespace kivo
