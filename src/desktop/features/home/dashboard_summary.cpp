/*
 * Turns the project list into the variant maps that the dashboard binds to. Setting the list
 * recomputes figures and insights together, so both describe the same projects.
 */
#include "dashboard_summary.h"

#include "desktop/providers/engine_texts.h"
#include "desktop/providers/model_variants.h"
#include "domain/workflows/dashboard.h"

namespace kivo {

// Computing once over the empty list gives QML the full set of figure keys before projects are
// set.
DashboardSummary::DashboardSummary(QObject* parent) : QObject(parent) { recompute(); }

void DashboardSummary::setProjects(const QVariantList& projects) {
  projects_ = projects;
  // Must precede the signal: figures and insights share projectsChanged as their notifier, and
  // bindings would otherwise read the old values.
  recompute();
  emit projectsChanged();
}

void DashboardSummary::recompute() {
  const DashboardFigures figures = dashboardFigures(projectsFromVariant(projects_));
  figures_ = {
      {"projects", qint64{figures.projects}},   {"withChanges", qint64{figures.withChanges}},
      {"openGoals", qint64{figures.openGoals}}, {"overdue", qint64{figures.overdue}},
      {"versions", qint64{figures.versions}},   {"completed", qint64{figures.completed}},
      {"dueThisWeek", qint64{figures.dueThisWeek}}, {"completion", qint64{figures.completion}},
  };
  // The loop below appends, so cards left from the previous list would pile up.
  insights_.clear();
  for (const DashboardInsight& insight : dashboardInsights(figures)) {
    insights_.append(QVariantMap{{"title", engineText(insight.title)},
                                 {"value", engineText(insight.value)},
                                 {"detail", engineText(insight.detail)},
                                 {"tone", toQString(name(insight.tone))}});
  }
}

}  // namespace kivo
