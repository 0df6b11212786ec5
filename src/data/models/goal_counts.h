#pragma once

#include <cstdint>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/goal_model.h"

namespace kivo {

// The goal figures a project record carries, at the moment `now`.
struct GoalCounts {
  std::int64_t open = 0;          // neither completed nor cancelled
  std::int64_t overdue = 0;       // isOverdue(now)
  std::int64_t completed = 0;
  std::int64_t inProgress = 0;
  std::int64_t dueThisWeek = 0;   // active, deadline from today's midnight to now + 7 days
};

GoalCounts countGoals(const std::vector<GoalModel>& goals, const LocalDateTime& now);

// How many of `goals` have exactly `status` (the "<n> open · <n> completed"
// line of the goals tab and of `kivo-cli goals`). Pure.
std::int64_t countWithStatus(const std::vector<GoalModel>& goals, GoalStatus status);

}  // namespace kivo
