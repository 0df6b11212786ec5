/*
 * Adds up the counts stored in the project records and words them as three insight cards.
 * dashboardFigures does the arithmetic and dashboardInsights the texts, so the cards depend on
 * nothing but the figures passed in.
 */
#include "domain/workflows/dashboard.h"

#include "data/models/enum_names.h"
#include "domain/workflows/goal_completion.h"

namespace kivo {
namespace {

// The names stand in the declared order of InsightTone; a tone added there needs its name at the
// same position here.
constexpr std::array<std::string_view, 5> kToneNames{"changes", "clean", "overdue", "onTrack", "momentum"};

}  // namespace

DashboardFigures dashboardFigures(const std::vector<ProjectModel>& projects) {
  DashboardFigures figures;
  figures.projects = static_cast<std::int64_t>(projects.size());
  for (const ProjectModel& project : projects) {
    if (project.hasUncommittedChanges) ++figures.withChanges;
    figures.openGoals += project.openGoalsCount;
    figures.overdue += project.overdueGoalsCount;
    figures.versions += project.versionCount;
    figures.completed += project.completedGoalsCount;
    figures.dueThisWeek += project.goalsDueThisWeekCount;
  }
  // Taken from the totals, not averaged over projects: with 1 completed and 0 open in one project,
  // and 0 completed and 3 open in another, it is given 1 and 3. It must follow the loop.
  figures.completion = completionPercent(figures.completed, figures.openGoals);
  return figures;
}

std::string_view name(InsightTone tone) { return enumName(kToneNames, tone); }

// With 2 changed projects, none overdue and 3 goals due this week, the first cards read "2 with
// changes" and "On track", the latter with "3 goal(s) due this week."
std::array<DashboardInsight, 3> dashboardInsights(const DashboardFigures& figures) {
  const std::string changes = std::to_string(figures.withChanges);
  const std::string overdue = std::to_string(figures.overdue);
  const std::string dueThisWeek = std::to_string(figures.dueThisWeek);
  return {
      figures.withChanges > 0
          ? DashboardInsight{"Working tree", changes + " with changes", "Review changes from the Projects page.",
                             InsightTone::changes}
          : DashboardInsight{"Working tree", "All clean", "No uncommitted changes detected.", InsightTone::clean},
      figures.overdue > 0
          ? DashboardInsight{"Goal health", overdue + " overdue", "Open Projects to review deadlines.",
                             InsightTone::overdue}
          : DashboardInsight{"Goal health", "On track", dueThisWeek + " goal(s) due this week.", InsightTone::onTrack},
      DashboardInsight{"Version momentum", std::to_string(figures.versions) + " snapshots",
                       std::to_string(figures.completion) + "% overall goal completion.", InsightTone::momentum},
  };
}

}  // namespace kivo
