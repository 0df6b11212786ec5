#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "domain/workflows/project_list.h"

namespace kivo {

// The projects list as shown: the projects cell's value (`projects`)
// searched by `query`, narrowed by `filter` (a filter name: "all", "clean",
// "changes", "overdue", "inProgress", "completed") and sorted by last
// modification (`newestFirst`). Rows are rebuilt whenever one of the four
// properties changes.
//
// Roles: `project` (the record's map), `status` ("changes", "overdue" or
// "clean", the card's dot) and `completion` (the card's percentage).
//
// Interface thread only.
class ProjectListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList projects READ projects WRITE setProjects NOTIFY projectsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(bool newestFirst READ newestFirst WRITE setNewestFirst NOTIFY newestFirstChanged)
  // Rows shown, and projects in the vault (for telling "no projects yet" from "none match").
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(int totalCount READ totalCount NOTIFY projectsChanged)
  // The filters in menu order, as {name, label} maps.
  Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT)

 public:
  enum Role { ProjectRole = Qt::UserRole + 1, StatusRole, CompletionRole };

  explicit ProjectListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QVariantList projects() const { return projects_; }
  void setProjects(const QVariantList& projects);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  QString filter() const;
  void setFilter(const QString& filter);
  bool newestFirst() const { return newestFirst_; }
  void setNewestFirst(bool newestFirst);
  int count() const { return static_cast<int>(rows_.size()); }
  int totalCount() const { return static_cast<int>(records_.size()); }
  QVariantList filterOptions() const;

 signals:
  void projectsChanged();
  void queryChanged();
  void filterChanged();
  void newestFirstChanged();
  void countChanged();

 private:
  void rebuild();

  QVariantList projects_;
  std::vector<ProjectModel> records_;  // projects_ as records, same order
  QString query_;
  ProjectFilter filter_ = ProjectFilter::all;
  bool newestFirst_ = true;
  std::vector<std::size_t> rows_;  // positions in projects_, in display order
};

}  // namespace kivo
