#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/support/local_time.h"
#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

// What the goal editor holds when the user saves. A new goal starts as
// development, medium, open, without deadline.
struct GoalDraft {
  std::string title{};
  std::string description{};
  GoalType type = GoalType::development;
  GoalPriority priority = GoalPriority::medium;
  GoalStatus status = GoalStatus::open;
  std::optional<LocalDateTime> deadline{};

  // The editor's values for an existing goal.
  static GoalDraft of(const GoalModel& goal);
};

// What a save wrote.
struct GoalSaveResult {
  GoalModel goal;
  HistoryEntry entry;
};

// The history event of a save: goalCreated for a new goal; for an edit
// goalCompleted when the status becomes completed, else goalCancelled when it
// becomes cancelled, else goalCreated. Pure.
HistoryEventType goalSaveEventType(const std::optional<GoalModel>& before, GoalStatus newStatus);

// Fails with InputError "A goal title is required." when `title` is blank
// (white space only). Pure.
void checkGoalTitle(std::string_view title);

// The goal a save stores, built from `draft` (title and description trimmed).
// A new goal (no `before`) gets a fresh id, `createdAt` = now and no linked
// versions; an edit keeps id, creation time and linked versions. The
// completion time is kept when the goal stays or becomes completed and had
// one, set to now when it is completed without one, and cleared for any other
// status. Pure apart from the new id.
GoalModel buildSavedGoal(const GoalDraft& draft, const std::optional<GoalModel>& before, LocalDateTime now);

// Saves a new goal (`before` absent) or an edit of `before` (the goal as the
// editor opened it): loads the goals afresh, builds the goal on the stored
// copy of `before` when there still is one (so a completion or linked version
// added meanwhile by a commit survives; the event type compares with it too),
// replaces that goal in place or appends the goal, saves the whole list, then
// appends the history entry "Updated goal: " + title with empty metadata and
// timestamp `now`. Returns what was written.
// Fails with InputError "A goal title is required." when the trimmed title is
// empty (nothing is written); otherwise with the repository's errors, after
// which a goals file already written stays written. Thread-safe as the
// repository is; nothing protects against a concurrent writer of the goals.
GoalSaveResult saveGoal(const ProjectRepository& repository, const std::string& projectId,
                        const GoalDraft& draft, const std::optional<GoalModel>& before, LocalDateTime now);
// The same at the repository vault's time.
GoalSaveResult saveGoal(const ProjectRepository& repository, const std::string& projectId,
                        const GoalDraft& draft, const std::optional<GoalModel>& before);

}  // namespace kivo
