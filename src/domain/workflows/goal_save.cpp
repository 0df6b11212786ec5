/*
 * Turns the goal editor's draft into a stored goal and a matching history entry. saveGoal checks
 * the title, locks the project, reloads its goals and merges the draft with the stored copy, then
 * writes the goals first and the history second. The new goal and the event type are both worked
 * out from that same stored copy, so they agree on what the save changed.
 */
#include "domain/workflows/goal_save.h"

#include <algorithm>

#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/vault_recovery.h"

namespace kivo {

GoalDraft GoalDraft::of(const GoalModel& goal) {
  return {goal.title, goal.description, goal.type, goal.priority, goal.status, goal.deadline};
}

// Only a change of status counts: open to completed gives goalCompleted, while saving an already
// completed goal again, or reopening it, gives goalCreated.
HistoryEventType goalSaveEventType(const std::optional<GoalModel>& before, GoalStatus newStatus) {
  if (!before) return HistoryEventType::goalCreated;
  if (newStatus == GoalStatus::completed && before->status != GoalStatus::completed) {
    return HistoryEventType::goalCompleted;
  }
  if (newStatus == GoalStatus::cancelled && before->status != GoalStatus::cancelled) {
    return HistoryEventType::goalCancelled;
  }
  return HistoryEventType::goalCreated;
}

void checkGoalTitle(std::string_view title) {
  if (trimmed(title).empty()) throw InputError("A goal title is required.");
}

GoalModel buildSavedGoal(const GoalDraft& draft, const std::optional<GoalModel>& before, LocalDateTime now) {
  // Built field by field rather than through copyWith, which can never clear
  // the completion time.
  GoalModel goal;
  goal.id = before ? before->id : uuidV4();
  goal.title = trimmed(draft.title);
  goal.description = trimmed(draft.description);
  goal.type = draft.type;
  goal.priority = draft.priority;
  goal.status = draft.status;
  goal.deadline = draft.deadline;
  goal.createdAt = before ? before->createdAt : now;
  // Any other status leaves completedAt unset, so a goal that is reopened and later completed gets
  // a new time, while one that stays completed keeps its first.
  if (draft.status == GoalStatus::completed) {
    goal.completedAt = before && before->completedAt ? before->completedAt : now;
  }
  if (before) goal.linkedCommitVersions = before->linkedCommitVersions;
  return goal;
}

GoalSaveResult saveGoal(const ProjectRepository& repository, const std::string& projectId,
                        const GoalDraft& draft, const std::optional<GoalModel>& before, LocalDateTime now) {
  // Runs before the lock and the load, so a blank title fails with nothing touched.
  checkGoalTitle(draft.title);
  // Held until the function returns, so the load, the merge and both writes happen under one hold.
  const VaultLock lock = lockProjectForWriting(repository.vault(), projectId);

  std::vector<GoalModel> goals = repository.loadGoals(projectId);
  // An edit builds on the goal as stored now, so that what a commit did to it
  // meanwhile (linked versions, completion time) is not lost.
  std::optional<GoalModel> stored = before;
  // Stays at the end for a new goal and for one no longer in the stored list; the latter is
  // appended again under its old id, built from before.
  auto same = goals.end();
  if (before) {
    same = std::find_if(goals.begin(), goals.end(), [&](const GoalModel& g) { return g.id == before->id; });
    if (same != goals.end()) stored = *same;
  }
  const GoalModel goal = buildSavedGoal(draft, stored, now);
  if (same != goals.end()) {
    *same = goal;
  } else {
    goals.push_back(goal);
  }
  repository.saveGoals(projectId, goals);

  // Compares with stored rather than before: if the goal was completed while the editor was open,
  // saving it as completed does not log a second completion.
  HistoryEntry entry{uuidV4(), goalSaveEventType(stored, goal.status), now, "Updated goal: " + goal.title,
                     Json::object()};
  repository.appendHistory(projectId, entry);
  return {goal, std::move(entry)};
}

GoalSaveResult saveGoal(const ProjectRepository& repository, const std::string& projectId,
                        const GoalDraft& draft, const std::optional<GoalModel>& before) {
  return saveGoal(repository, projectId, draft, before, repository.vault().now());
}

}  // namespace kivo
