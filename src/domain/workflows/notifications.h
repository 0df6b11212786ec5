#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/copy_log.h"

namespace kivo {

// Notifications are never stored: they are derived afresh from the records of
// all projects (deadlines, uncommitted changes, the newest history entry).

// Declared in display order; the sort order is sortRank, not this order.
enum class NotificationKind { overdue, upcoming, important, informational };

// "overdue", "upcoming", "important", "informational".
std::string_view name(NotificationKind kind);
// "Overdue", "Upcoming", "Important", "Informational".
std::string_view label(NotificationKind kind);
// 0 overdue, 1 important, 2 upcoming, 3 informational: lower ranks list first.
int sortRank(NotificationKind kind);
// "#EF4444" overdue, "#F59E0B" upcoming, "#3B82F6" informational; nothing for
// important, which takes the theme's accent colour.
std::optional<std::string_view> fixedColor(NotificationKind kind);

// One derived notification. Icons are Material Icons ligature names
// ("warning_amber", "commit", …). Immutable value.
struct AppNotification {
  NotificationKind kind = NotificationKind::informational;
  std::string title;
  std::string message;
  std::string projectId;
  std::string projectName;
  LocalDateTime date;  // when the matter happened or is due
  std::string icon;

  std::optional<std::string_view> color() const { return fixedColor(kind); }

  bool operator==(const AppNotification&) const = default;
};

// Title, icon and kind of the notification for a project's newest history
// entry: "Rollback completed" (important), "Version history changed"
// (important), "New snapshot created", "Goal completed", "Goal cancelled",
// "Goal added", and "Project activity" for every other event type.
std::string_view historyTitle(HistoryEventType type);
std::string_view historyIcon(HistoryEventType type);
NotificationKind historyKind(HistoryEventType type);

// The notifications of one project, unsorted: per active goal with a deadline,
// `overdue` when the goal is overdue (GoalModel::isOverdue: its deadline has
// passed), else `upcoming` when its day is at most 7 × 24 hours after today's
// midnight, nothing later; `important`
// "Working tree needs attention" when the record has uncommitted changes; and
// one for `newestEntry` when there is one. Pure; thread-safe.
std::vector<AppNotification> projectNotifications(const ProjectModel& project,
                                                  const std::vector<GoalModel>& goals,
                                                  const std::optional<HistoryEntry>& newestEntry,
                                                  LocalDateTime now);

// The `important` notification of an off-site copy or check that failed:
// "Off-site copy failed" (for the project `projectName`) or "Off-site check
// failed", "<remote>: <message>", at the failure's time. Pure.
AppNotification offsiteFailureNotification(const CopyFailure& failure, const std::string& projectName);

// Orders by sort rank, then later dates first; ties keep their order.
void sortNotifications(std::vector<AppNotification>& notifications);

// Every project's notifications (loadAllProjects, then each project's goals
// and newest history entry) and the failures the copy log remembers (those of
// projects still in the vault, and of checks), sorted. Fails with the first error of any read
// (a corrupt index or goals file fails the whole list; unreadable history
// lines are skipped by the history reader). Thread-safe as the repository is.
std::vector<AppNotification> deriveNotifications(const ProjectRepository& repository, LocalDateTime now);
// The same at the repository vault's time.
std::vector<AppNotification> deriveNotifications(const ProjectRepository& repository);

}  // namespace kivo

template <>
struct std::hash<kivo::AppNotification> {
  std::size_t operator()(const kivo::AppNotification& notification) const noexcept;
};
