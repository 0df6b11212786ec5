/*
 * Shows a searched, filtered and sorted list of projects to QML without moving the projects
 * themselves. The projects are held twice in the same order, as variant maps handed to QML and as
 * records used for computing, while a separate list of positions says which of them appear and
 * where. Each setter stores its input, announces the property and then has the positions
 * recomputed under a model reset.
 */
#include "project_list_model.h"

#include <QVariantMap>

#include "desktop/providers/model_variants.h"
#include "domain/workflows/goal_completion.h"
#include "desktop/providers/engine_texts.h"

namespace kivo {

ProjectListModel::ProjectListModel(QObject* parent) : QAbstractListModel(parent) {}

int ProjectListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  // With rows_ = {2, 0}, row 0 reads records_[2] and projects_[2], so both lists must keep the
  // same order.
  const std::size_t position = rows_[static_cast<std::size_t>(index.row())];
  const ProjectModel& record = records_[position];
  switch (role) {
    case ProjectRole:
      return projects_.at(static_cast<qsizetype>(position));
    case StatusRole:
      return toQString(name(projectStatus(record)));
    case CompletionRole:
      return qint64{completionPercent(record.completedGoalsCount, record.openGoalsCount)};
    default:
      return {};
  }
}

QHash<int, QByteArray> ProjectListModel::roleNames() const {
  return {{ProjectRole, "project"}, {StatusRole, "status"}, {CompletionRole, "completion"}};
}

void ProjectListModel::setProjects(const QVariantList& projects) {
  projects_ = projects;
  records_ = projectsFromVariant(projects_);
  emit projectsChanged();
  rebuild();
}

void ProjectListModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  emit queryChanged();
  rebuild();
}

QString ProjectListModel::filter() const { return toQString(name(filter_)); }

void ProjectListModel::setFilter(const QString& filter) {
  // Compared after conversion, so a name that maps to the current filter causes no signal or
  // reset.
  const ProjectFilter chosen = projectFilterFromName(filter.toStdString());
  if (chosen == filter_) return;
  filter_ = chosen;
  emit filterChanged();
  rebuild();
}

void ProjectListModel::setNewestFirst(bool newestFirst) {
  if (newestFirst == newestFirst_) return;
  newestFirst_ = newestFirst;
  emit newestFirstChanged();
  rebuild();
}

QVariantList ProjectListModel::filterOptions() const {
  QVariantList options;
  for (ProjectFilter filter : kProjectFilters) {
    options.append(QVariantMap{{"name", toQString(name(filter))}, {"label", engineText(label(filter))}});
  }
  return options;
}

void ProjectListModel::rebuild() {
  // Taken before rows_ is replaced: going from 5 rows to 5 others resets the model but emits no
  // countChanged.
  const int before = count();
  beginResetModel();
  rows_ = visibleProjects(records_, {.query = query_.toStdString(), .filter = filter_, .newestFirst = newestFirst_});
  endResetModel();
  if (count() != before) emit countChanged();
}

}  // namespace kivo
