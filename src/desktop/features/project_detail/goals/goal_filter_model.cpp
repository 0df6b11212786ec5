/*
 * Narrows a goal list to the rows that pass all the filters set. A setter that changes a value
 * stores it, has the rows tested again and only then signals; filterAcceptsRow() reads the stored
 * values for one source row at a time.
 */
#include "goal_filter_model.h"

#include "desktop/providers/goal_list_model.h"

namespace kivo {

GoalFilterModel::GoalFilterModel(QObject* parent) : CountedProxyModel(parent) {}

void GoalFilterModel::setSearch(const QString& search) {
  if (update(search_, search)) emit searchChanged();
}

void GoalFilterModel::setType(const QString& type) {
  if (update(type_, type)) emit typeChanged();
}

void GoalFilterModel::setPriority(const QString& priority) {
  if (update(priority_, priority)) emit priorityChanged();
}

void GoalFilterModel::setStatus(const QString& status) {
  if (update(status_, status)) emit statusChanged();
}

void GoalFilterModel::setUnfinishedOnly(bool unfinishedOnly) {
  if (unfinishedOnly == unfinishedOnly_) return;
  unfinishedOnly_ = unfinishedOnly;
  invalidateFilter();
  emit unfinishedOnlyChanged();
}

bool GoalFilterModel::update(QString& field, const QString& value) {
  // The result tells the setter whether to emit its own signal, so setting an equal value neither
  // refilters nor signals.
  if (field == value) return false;
  field = value;
  invalidateFilter();
  return true;
}

bool GoalFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const QModelIndex goal = sourceModel()->index(sourceRow, 0, sourceParent);
  const auto text = [&](int role) { return goal.data(role).toString(); };
  // An empty filter accepts any value; otherwise the match is exact and case-sensitive, unlike the
  // title search below.
  const auto matches = [&](const QString& wanted, int role) { return wanted.isEmpty() || text(role) == wanted; };
  if (unfinishedOnly_ && !goal.data(GoalListModel::ActiveRole).toBool()) return false;
  return (search_.isEmpty() || text(GoalListModel::TitleRole).toLower().contains(search_.toLower())) &&
         matches(type_, GoalListModel::TypeRole) && matches(priority_, GoalListModel::PriorityRole) &&
         matches(status_, GoalListModel::StatusRole);
}

}  // namespace kivo
