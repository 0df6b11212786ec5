/*
 * Tallies a goal list in one pass for the figures a project record carries. The tallies overlap,
 * so one goal can add to several of them.
 */
#include "data/models/goal_counts.h"

#include <algorithm>
#include <chrono>

namespace kivo {

GoalCounts countGoals(const std::vector<GoalModel>& goals, const LocalDateTime& now) {
  const LocalDateTime today = now.startOfDay();
  const LocalDateTime weekEnd = now + std::chrono::hours(7 * 24);
  GoalCounts counts;
  for (const auto& goal : goals) {
    if (goal.isActive()) ++counts.open;
    if (goal.isOverdue(now)) ++counts.overdue;
    if (goal.status == GoalStatus::completed) ++counts.completed;
    if (goal.status == GoalStatus::inProgress) ++counts.inProgress;
    // A deadline at today's midnight still counts here, even though the same goal is already
    // overdue later that day; one exactly at weekEnd does not.
    if (goal.deadline && goal.isActive() && *goal.deadline >= today && *goal.deadline < weekEnd) {
      ++counts.dueThisWeek;
    }
  }
  return counts;
}

std::int64_t countWithStatus(const std::vector<GoalModel>& goals, GoalStatus status) {
  return std::count_if(goals.begin(), goals.end(), [status](const GoalModel& goal) { return goal.status == status; });
}

}  // namespace kivo
