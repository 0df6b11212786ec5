/*
 * Turns project records into a sorted list of notifications, computed on each call and kept
 * nowhere. The repository overload of deriveNotifications reads each project's goals and history,
 * passes them to projectNotifications, then adds the failures from the copy log and sorts the
 * whole list once at the end. Wording, icons, ranks and colours come from two lookups, one by
 * notification kind and one by history event type, so the deriving code holds little of them
 * itself. One `now` is used for all projects, so they are judged against the same moment.
 */
#include "domain/workflows/notifications.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include "core/support/hash.h"
#include "core/vault/vault.h"
#include "domain/workflows/offsite_copies.h"

namespace kivo {

namespace {

// The views point at string literals, so the accessors below can return them without copying.
struct KindRow {
  std::string_view name;
  std::string_view label;
  int sortRank;
  // Empty when the kind has no colour of its own.
  std::optional<std::string_view> color;
};

// Indexed by NotificationKind.
constexpr std::array<KindRow, 4> kKinds{{
    {"overdue", "Overdue", 0, "#EF4444"},
    {"upcoming", "Upcoming", 2, "#F59E0B"},
    {"important", "Important", 1, std::nullopt},
    {"informational", "Informational", 3, "#3B82F6"},
}};

// The index is not checked: a new enumerator needs its row at the same position in kKinds, or this
// reads the wrong row or past the end.
const KindRow& row(NotificationKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

struct HistoryRow {
  std::string_view title;
  std::string_view icon;
  NotificationKind kind;
};

// Event types without a case of their own fall to the default, so a new one shows as plain project
// activity until it gets a case here.
HistoryRow historyRow(HistoryEventType type) {
  switch (type) {
    case HistoryEventType::rollback:
      return {"Rollback completed", "restore", NotificationKind::important};
    case HistoryEventType::versionPruned:
      return {"Version history changed", "layers_clear", NotificationKind::important};
    case HistoryEventType::commit:
    case HistoryEventType::versionCreated:
      return {"New snapshot created", "commit", NotificationKind::informational};
    case HistoryEventType::goalCompleted:
      return {"Goal completed", "task_alt", NotificationKind::informational};
    case HistoryEventType::goalCancelled:
      return {"Goal cancelled", "cancel", NotificationKind::informational};
    case HistoryEventType::goalCreated:
      return {"Goal added", "flag", NotificationKind::informational};
    default:
      return {"Project activity", "info", NotificationKind::informational};
  }
}

constexpr std::string_view kDayPattern = "MMM d, yyyy";
constexpr std::size_t kHistoryEntriesRead = 3;

}  // namespace

std::string_view name(NotificationKind kind) { return row(kind).name; }
std::string_view label(NotificationKind kind) { return row(kind).label; }
int sortRank(NotificationKind kind) { return row(kind).sortRank; }
std::optional<std::string_view> fixedColor(NotificationKind kind) { return row(kind).color; }

std::string_view historyTitle(HistoryEventType type) { return historyRow(type).title; }
std::string_view historyIcon(HistoryEventType type) { return historyRow(type).icon; }
NotificationKind historyKind(HistoryEventType type) { return historyRow(type).kind; }

std::vector<AppNotification> projectNotifications(const ProjectModel& project,
                                                  const std::vector<GoalModel>& goals,
                                                  const std::optional<HistoryEntry>& newestEntry,
                                                  LocalDateTime now) {
  const LocalDateTime today = now.startOfDay();
  // Counted from midnight, not from `now`: at 15:00 on 10 May this is 17 May 00:00. A deadline at
  // any hour of 17 May is cut to that same midnight and still counts; one on 18 May does not.
  const LocalDateTime weekEnd = today + std::chrono::hours(7 * 24);
  std::vector<AppNotification> notifications;
  auto add = [&](NotificationKind kind, std::string title, std::string message, LocalDateTime date,
                 std::string_view icon) {
    notifications.push_back({kind, std::move(title), std::move(message), project.id, project.name, date,
                             std::string(icon)});
  };

  for (const GoalModel& goal : goals) {
    // Also guards the dereference of the optional deadline on the next line.
    if (!goal.deadline || goal.isClosed()) continue;
    const LocalDateTime dueDay = goal.deadline->startOfDay();
    const std::string day = dueDay.format(kDayPattern);
    // Overdue exactly when the goal record says so (its deadline has
    // passed), as the dashboard and the goals tab count it.
    if (goal.isOverdue(now)) {
      add(NotificationKind::overdue, goal.title, "Deadline passed on " + day + ".", dueDay, "warning_amber");
    } else if (dueDay <= weekEnd) {
      add(NotificationKind::upcoming, goal.title, "Due " + day + ".", dueDay, "event_available");
    }
  }
  if (project.hasUncommittedChanges) {
    // Dated by the project's last modification, which places it among the other important entries.
    add(NotificationKind::important, "Working tree needs attention",
        "Uncommitted changes are waiting in " + project.name + ".", project.lastModifiedAt, "edit_note");
  }
  if (newestEntry) {
    const HistoryRow history = historyRow(newestEntry->type);
    add(history.kind, std::string(history.title), newestEntry->message, newestEntry->timestamp, history.icon);
  }
  return notifications;
}

AppNotification offsiteFailureNotification(const CopyFailure& failure, const std::string& projectName) {
  const bool check = failure.action == CopyFailure::Action::check;
  return {NotificationKind::important,
          check ? "Off-site check failed" : "Off-site copy failed",
          failure.remote + ": " + failure.message,
          failure.projectId,
          check ? std::string() : projectName,
          failure.at,
          "cloud_off"};
}

void sortNotifications(std::vector<AppNotification>& notifications) {
  // Rank decides before date: an important entry from yesterday (rank 1) precedes an upcoming one
  // due next week (rank 2).
  std::stable_sort(notifications.begin(), notifications.end(),
                   [](const AppNotification& a, const AppNotification& b) {
                     if (sortRank(a.kind) != sortRank(b.kind)) return sortRank(a.kind) < sortRank(b.kind);
                     return a.date > b.date;
                   });
}

std::vector<AppNotification> deriveNotifications(const ProjectRepository& repository, LocalDateTime now) {
  std::vector<AppNotification> all;
  // Must be complete before the failures are read, since it decides which of them are kept.
  std::map<std::string, std::string> names;  // of the projects in the vault, by id
  for (const ProjectModel& project : repository.loadAllProjects()) {
    names[project.id] = project.name;
    const std::vector<GoalModel> goals = repository.loadGoals(project.id);
    const std::vector<HistoryEntry> history = repository.loadHistory(project.id, kHistoryEntriesRead);
    std::optional<HistoryEntry> newest;
    if (!history.empty()) newest = history.front();
    for (auto& notification : projectNotifications(project, goals, newest, now)) {
      all.push_back(std::move(notification));
    }
  }
  for (const CopyFailure& failure : copyFailures(repository.vault())) {
    const auto project = names.find(failure.projectId);
    // A failed push is dropped once its project has left the vault, while a failed check stays
    // because it belongs to no project.
    if (failure.action == CopyFailure::Action::check || project != names.end()) {
      all.push_back(offsiteFailureNotification(failure, project != names.end() ? project->second : std::string()));
    }
  }
  sortNotifications(all);
  return all;
}

std::vector<AppNotification> deriveNotifications(const ProjectRepository& repository) {
  return deriveNotifications(repository, repository.vault().now());
}

}  // namespace kivo

// Covers the same fields the defaulted operator== compares, so equal notifications hash alike.
std::size_t std::hash<kivo::AppNotification>::operator()(const kivo::AppNotification& n) const noexcept {
  return kivo::hashValues(static_cast<int>(n.kind), n.title, n.message, n.projectId, n.projectName, n.date,
                          n.icon);
}
