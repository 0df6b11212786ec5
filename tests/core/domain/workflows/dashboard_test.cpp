/*
 * Project counts are summed into one set of figures, and three insight cards are worded from those
 * figures alone. The tests build project models in memory, pass them through dashboardFigures and
 * then dashboardInsights, and compare the results as plain text. The cards keep a fixed order,
 * working tree first, then goal health, then versions, so the tests address them by index.
 */
#include "domain/workflows/dashboard.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

ProjectModel project(bool changes, std::int64_t open, std::int64_t overdue, std::int64_t completed,
                     std::int64_t dueThisWeek, std::int64_t versions) {
  ProjectModel p;
  p.hasUncommittedChanges = changes;
  p.openGoalsCount = open;
  p.overdueGoalsCount = overdue;
  p.completedGoalsCount = completed;
  p.goalsDueThisWeekCount = dueThisWeek;
  p.versionCount = versions;
  return p;
}

// Flattens the cards to value, detail, value, detail, so one comparison covers the six texts.
// Titles and tones are left out and need their own checks.
std::vector<std::string> values(const std::array<DashboardInsight, 3>& insights) {
  return {insights[0].value, insights[0].detail, insights[1].value, insights[1].detail, insights[2].value,
          insights[2].detail};
}

TEST(DashboardTest, EmptyVault) {
  const DashboardFigures figures = dashboardFigures({});
  // No projects must give all zeros, including the completion percentage, whose divisor would be
  // zero here.
  EXPECT_EQ(figures, DashboardFigures{});
  const auto insights = dashboardInsights(figures);
  EXPECT_EQ(values(insights),
            (std::vector<std::string>{"All clean", "No uncommitted changes detected.", "On track",
                                      "0 goal(s) due this week.", "0 snapshots", "0% overall goal completion."}));
  EXPECT_EQ(insights[0].title, "Working tree");
  EXPECT_EQ(insights[1].title, "Goal health");
  EXPECT_EQ(insights[2].title, "Version momentum");
  EXPECT_EQ(insights[0].tone, InsightTone::clean);
  EXPECT_EQ(insights[1].tone, InsightTone::onTrack);
}

TEST(DashboardTest, SumsTheCountsOfEveryProject) {
  const DashboardFigures figures =
      dashboardFigures({project(true, 2, 0, 1, 1, 3), project(false, 1, 0, 0, 2, 4), project(false, 0, 0, 0, 0, 1)});
  // Completion comes from the summed goals, not from an average over projects: 1 completed of 1 +
  // 3 goals is 25.
  EXPECT_EQ(figures, (DashboardFigures{.projects = 3, .withChanges = 1, .openGoals = 3, .overdue = 0,
                                       .versions = 8, .completed = 1, .dueThisWeek = 3, .completion = 25}));
  const auto insights = dashboardInsights(figures);
  EXPECT_EQ(values(insights),
            (std::vector<std::string>{"1 with changes", "Review changes from the Projects page.", "On track",
                                      "3 goal(s) due this week.", "8 snapshots", "25% overall goal completion."}));
  EXPECT_EQ(insights[0].tone, InsightTone::changes);
}

TEST(DashboardTest, OneOverdueGoalOutweighsGoalsDueThisWeek) {
  // Three goals are due this week, yet the single overdue one decides the value, the detail and
  // the tone.
  const auto insights = dashboardInsights(dashboardFigures({project(false, 4, 1, 0, 3, 1)}));
  EXPECT_EQ(insights[1].value, "1 overdue");
  EXPECT_EQ(insights[1].detail, "Open Projects to review deadlines.");
  EXPECT_EQ(insights[1].tone, InsightTone::overdue);
}

}  // namespace
}  // namespace kivo
