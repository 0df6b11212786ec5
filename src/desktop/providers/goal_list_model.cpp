/*
 * Presents a project's goals to QML, turning fields into role values as the view reads them. Type,
 * priority and status go out twice: as stored names for logic and as translated labels for
 * display. The open and completed counts are computed from the rows on demand, and load signals
 * when a new value has altered either.
 */
#include "goal_list_model.h"

#include "core/support/local_time.h"
#include "data/models/goal_counts.h"
#include "desktop/providers/model_variants.h"
#include "desktop/providers/record_lists.h"
#include "domain/workflows/goal_labels.h"
#include "desktop/providers/engine_texts.h"

namespace kivo {

GoalListModel::GoalListModel(QObject* parent) : RecordListModel(parent) {}

QVariant GoalListModel::data(const QModelIndex& index, int role) const {
  const GoalModel* row = recordAt(index);
  if (!row) return {};
  const GoalModel& goal = *row;
  switch (role) {
    case GoalIdRole: return toQString(goal.id);
    case TitleRole: return toQString(goal.title);
    case DescriptionRole: return toQString(goal.description);
    case TypeRole: return toQString(name(goal.type));
    case PriorityRole: return toQString(name(goal.priority));
    case StatusRole: return toQString(name(goal.status));
    case TypeLabelRole: return engineText(label(goal.type));
    case PriorityLabelRole: return engineText(label(goal.priority));
    case StatusLabelRole: return engineText(label(goal.status));
    case DeadlineRole: return dateOrNull(goal.deadline);
    case CreatedAtRole: return toDateText(goal.createdAt);
    case CompletedAtRole: return dateOrNull(goal.completedAt);
    case LinkedCommitVersionsRole: return toQStrings(goal.linkedCommitVersions);
    // Worked out against the local clock at the time of the read, not stored in the goal.
    case OverdueRole: return goal.isOverdue(LocalDateTime::now());
    case ActiveRole: return goal.isActive();
    default: return {};
  }
}

QHash<int, QByteArray> GoalListModel::roleNames() const {
  return {{GoalIdRole, "goalId"},
          {TitleRole, "title"},
          {DescriptionRole, "description"},
          {TypeRole, "type"},
          {PriorityRole, "priority"},
          {StatusRole, "status"},
          {TypeLabelRole, "typeLabel"},
          {PriorityLabelRole, "priorityLabel"},
          {StatusLabelRole, "statusLabel"},
          {DeadlineRole, "deadline"},
          {CreatedAtRole, "createdAt"},
          {CompletedAtRole, "completedAt"},
          {LinkedCommitVersionsRole, "linkedCommitVersions"},
          {OverdueRole, "overdue"},
          {ActiveRole, "active"}};
}

int GoalListModel::openCount() const { return countOf(GoalStatus::open); }

int GoalListModel::completedCount() const { return countOf(GoalStatus::completed); }

// The counts must be taken before the base class replaces the rows. They need their own signal
// because countChanged follows the number of rows only: completing one of 3 open goals gives 2
// open and 1 more completed in a list of the same length. A goal going from in progress to
// cancelled alters neither count and emits nothing.
void GoalListModel::load(const QVariant& value) {
  if (!value.isValid()) return;
  const int open = openCount();
  const int completed = completedCount();
  RecordListModel::load(value);
  if (open != openCount() || completed != completedCount()) emit countsChanged();
}

// The id survives edits, so a renamed goal keeps its row.
std::string GoalListModel::keyOf(const GoalModel& goal) const { return goal.id; }

int GoalListModel::countOf(GoalStatus status) const { return static_cast<int>(countWithStatus(rows(), status)); }

}  // namespace kivo
