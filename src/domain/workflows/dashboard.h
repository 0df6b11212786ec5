#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/project_model.h"

namespace kivo {

// The home dashboard's statistics over every project, from the counts each
// record carries. Immutable value.
struct DashboardFigures {
  std::int64_t projects = 0;
  std::int64_t withChanges = 0;  // projects with uncommitted changes
  std::int64_t openGoals = 0;
  std::int64_t overdue = 0;
  std::int64_t versions = 0;
  std::int64_t completed = 0;
  std::int64_t dueThisWeek = 0;
  std::int64_t completion = 0;  // completionPercent(completed, openGoals)

  bool operator==(const DashboardFigures&) const = default;
};

// The figures of `projects`: their number, the number with uncommitted
// changes, and the sums of their open, overdue, completed and due-this-week
// goal counts and version counts. Pure; thread-safe.
DashboardFigures dashboardFigures(const std::vector<ProjectModel>& projects);

// What an insight draws attention to; the screen picks its colour and icon by it.
enum class InsightTone { changes, clean, overdue, onTrack, momentum };

// The stored name of each tone ("changes", "onTrack", …).
std::string_view name(InsightTone tone);

// One insight card. Immutable value.
struct DashboardInsight {
  std::string title;   // "Working tree", "Goal health", "Version momentum"
  std::string value;   // "2 with changes", "All clean", "1 overdue", …
  std::string detail;  // the explaining line
  InsightTone tone = InsightTone::clean;

  bool operator==(const DashboardInsight&) const = default;
};

// The three insights in display order: the working tree ("N with changes"
// or "All clean"), goal health ("N overdue", whatever is due this week, or
// "On track" with the goals due this week), version momentum ("N snapshots"
// with the completion). Pure; thread-safe.
std::array<DashboardInsight, 3> dashboardInsights(const DashboardFigures& figures);

}  // namespace kivo
