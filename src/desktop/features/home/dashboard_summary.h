#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kivo {

// The home dashboard's figures and insights over the projects cell's value,
// recomputed whenever `projects` is set.
//
// `figures` holds projects, withChanges, openGoals, overdue, versions,
// completed, dueThisWeek and completion (numbers); `insights` the three
// insight cards in order as {title, value, detail, tone} with the tone's
// name ("changes", "clean", "overdue", "onTrack", "momentum").
//
// Interface thread only.
class DashboardSummary : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList projects READ projects WRITE setProjects NOTIFY projectsChanged)
  Q_PROPERTY(QVariantMap figures READ figures NOTIFY projectsChanged)
  Q_PROPERTY(QVariantList insights READ insights NOTIFY projectsChanged)

 public:
  explicit DashboardSummary(QObject* parent = nullptr);

  QVariantList projects() const { return projects_; }
  void setProjects(const QVariantList& projects);
  QVariantMap figures() const { return figures_; }
  QVariantList insights() const { return insights_; }

 signals:
  void projectsChanged();

 private:
  void recompute();

  QVariantList projects_;
  QVariantMap figures_;
  QVariantList insights_;
};

}  // namespace kivo
