/*
 * Selects and orders the projects to show and derives each project's status from its record.
 * visibleProjects prepares the query once, keeps the positions that pass both the text and the
 * status test, then sorts those positions, leaving the project records uncopied and unmoved. The
 * name and label tables translate the enums to text and back.
 */
#include "domain/workflows/project_list.h"

#include <algorithm>

#include "core/support/input_text.h"
#include "core/support/lower_case.h"
#include "data/models/enum_names.h"

namespace kivo {
namespace {

// The entries of these tables follow the declaration order of their enums; a new enumerator needs
// its entry at the same position.
constexpr std::array<std::string_view, 6> kFilterNames{"all", "clean", "changes", "overdue", "inProgress", "completed"};
constexpr std::array<std::string_view, 6> kFilterLabels{"All",     "Clean",       "Changes",
                                                        "Overdue", "In Progress", "Completed"};
constexpr std::array<std::string_view, 3> kStatusNames{"changes", "overdue", "clean"};

// Lowers only `text`, so an unlowered query containing capitals would not be found.
bool contains(std::string_view text, std::string_view lowerQuery) {
  return lowerCase(text).find(lowerQuery) != std::string::npos;
}

// matchesQuery with the query already trimmed and lowered.
bool matchesPrepared(const ProjectModel& project, std::string_view lowerQuery) {
  if (lowerQuery.empty() || contains(project.name, lowerQuery) || contains(project.description, lowerQuery)) {
    return true;
  }
  return std::any_of(project.tags.begin(), project.tags.end(),
                     [&](const std::string& tag) { return contains(tag, lowerQuery); });
}

}  // namespace

std::string_view name(ProjectFilter filter) { return enumName(kFilterNames, filter); }
std::string_view label(ProjectFilter filter) { return enumName(kFilterLabels, filter); }
ProjectFilter projectFilterFromName(std::string_view text) {
  return enumFromName(kFilterNames, text, ProjectFilter::all);
}

bool passesFilter(const ProjectModel& project, ProjectFilter filter) {
  switch (filter) {
    case ProjectFilter::all:
      return true;
    case ProjectFilter::clean:
      return !project.hasUncommittedChanges;
    case ProjectFilter::changes:
      return project.hasUncommittedChanges;
    case ProjectFilter::overdue:
      return project.overdueGoalsCount > 0;
    case ProjectFilter::inProgress:
      return project.inProgressGoalsCount > 0;
    case ProjectFilter::completed:
      return project.completedGoalsCount > 0;
  }
  // Reached only by a value outside the enumerators, which then filters nothing.
  return true;
}

bool matchesQuery(const ProjectModel& project, std::string_view query) {
  return matchesPrepared(project, lowerCase(trimmed(query)));
}

std::vector<std::size_t> visibleProjects(const std::vector<ProjectModel>& projects,
                                         const ProjectListOptions& options) {
  const std::string query = lowerCase(trimmed(options.query));
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < projects.size(); ++i) {
    if (matchesPrepared(projects[i], query) && passesFilter(projects[i], options.filter)) shown.push_back(i);
  }
  // Swapping the operands, rather than negating the result, keeps the comparison strict, so equal
  // times hold their order in both directions: for days 1, 3, 1 newest first gives positions 1, 0,
  // 2 and oldest first gives 0, 2, 1.
  std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
    const LocalDateTime& first = projects[a].lastModifiedAt;
    const LocalDateTime& second = projects[b].lastModifiedAt;
    return options.newestFirst ? second < first : first < second;
  });
  return shown;
}

std::string_view name(ProjectStatus status) { return enumName(kStatusNames, status); }

ProjectStatus projectStatus(const ProjectModel& project) {
  // The order of the tests is the priority: a project with both uncommitted changes and overdue
  // goals reports changes.
  if (project.hasUncommittedChanges) return ProjectStatus::changes;
  if (project.overdueGoalsCount > 0) return ProjectStatus::overdue;
  return ProjectStatus::clean;
}

}  // namespace kivo
