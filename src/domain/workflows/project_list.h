#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/project_model.h"

namespace kivo {

// The status filters of the projects list, in menu order.
enum class ProjectFilter { all, clean, changes, overdue, inProgress, completed };

inline constexpr std::array kProjectFilters{ProjectFilter::all,     ProjectFilter::clean,
                                            ProjectFilter::changes, ProjectFilter::overdue,
                                            ProjectFilter::inProgress, ProjectFilter::completed};

// The name of each filter ("all", "inProgress", …) and its menu label ("All",
// "In Progress", …); an unknown name reads as `all`. Pure.
std::string_view name(ProjectFilter filter);
std::string_view label(ProjectFilter filter);
ProjectFilter projectFilterFromName(std::string_view text);

// Whether `project` passes `filter`: all always; clean and changes by the
// uncommitted-changes flag; overdue, inProgress and completed when that goal
// count is above 0. Pure.
bool passesFilter(const ProjectModel& project, ProjectFilter filter);

// Whether `project` matches the search text `query`: the query is trimmed and
// lowered, and matches when it is empty or is contained in the lowered name,
// description or any tag. Pure.
bool matchesQuery(const ProjectModel& project, std::string_view query);

// What the projects list shows.
struct ProjectListOptions {
  std::string query{};  // search text as typed
  ProjectFilter filter = ProjectFilter::all;
  bool newestFirst = true;
};

// The positions in `projects` of those that match the query and pass the
// filter, ordered by `lastModifiedAt` (newest first or oldest first; equal
// times keep their order in `projects`). Pure; thread-safe.
std::vector<std::size_t> visibleProjects(const std::vector<ProjectModel>& projects, const ProjectListOptions& options);

// The status dot of a project card: uncommitted changes come first, then
// overdue goals, else clean.
enum class ProjectStatus { changes, overdue, clean };

// The stored name of each status ("changes", "overdue", "clean"). Pure.
std::string_view name(ProjectStatus status);
ProjectStatus projectStatus(const ProjectModel& project);

}  // namespace kivo
