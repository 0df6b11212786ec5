/*
 * Checks which projects a list shows and in what order, given a search text, a filter and a sort
 * direction. Most cases run visibleProjects over the four projects from vault() and compare names
 * through shown(). The rest cover ties in time, the filter names and labels, and the status of a
 * single project.
 */
#include "domain/workflows/project_list.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// The members with defaults come last, so a row can stop after the last value it cares about.
struct Sample {
  const char* name;
  const char* description;
  std::vector<std::string> tags;
  int day;  // of lastModifiedAt in March 2024
  bool changes = false;
  std::int64_t overdue = 0, inProgress = 0, completed = 0;
};

// The rows are in neither date order (days 3, 9, 5, 1) nor its reverse, so a result left unsorted
// fails in both directions.
std::vector<ProjectModel> vault() {
  const Sample samples[] = {
      {"Website", "Marketing pages", {"web"}, 3, true},
      {"Mobile", "A rapid prototype", {"ios"}, 9, false, 1},
      {"Backend", "", {"API-Client", "go"}, 5, false, 0, 1},
      {"Thesis", "Chapters", {}, 1, true, 2, 0, 1},
  };
  std::vector<ProjectModel> projects;
  for (const Sample& s : samples) {
    ProjectModel p;
    p.id = s.name;
    p.name = s.name;
    p.description = s.description;
    p.tags = s.tags;
    p.lastModifiedAt = LocalDateTime::fromParts(2024, 3, s.day);
    p.hasUncommittedChanges = s.changes;
    p.overdueGoalsCount = s.overdue;
    p.inProgressGoalsCount = s.inProgress;
    p.completedGoalsCount = s.completed;
    projects.push_back(p);
  }
  return projects;
}

std::vector<std::string> shown(const ProjectListOptions& options) {
  const auto projects = vault();
  std::vector<std::string> names;
  // visibleProjects returns indices into the vector it was given, not copies, so names must be
  // looked up in that same vector.
  for (std::size_t i : visibleProjects(projects, options)) names.push_back(projects[i].name);
  return names;
}

using Names = std::vector<std::string>;

// The query is trimmed and matched as a substring regardless of case: " API " finds "A rapid
// prototype" through "rapid" and Backend through its tag "API-Client". The query "a" alone would
// match all four projects; the changes filter then narrows them to Website and Thesis, so both
// conditions must hold.
TEST(ProjectListTest, SearchAndFilter) {
  struct Case {
    const char* label;
    ProjectListOptions options;
    Names names;
  };
  const Case cases[] = {
      {"everything, newest first", {}, {"Mobile", "Backend", "Website", "Thesis"}},
      {"oldest first", {.newestFirst = false}, {"Thesis", "Website", "Backend", "Mobile"}},
      {"query of spaces only", {.query = "   "}, {"Mobile", "Backend", "Website", "Thesis"}},
      {"tag and description, any case", {.query = " API "}, {"Mobile", "Backend"}},
      {"name", {.query = "thes"}, {"Thesis"}},
      {"nothing matches", {.query = "zzz"}, {}},
      {"clean", {.filter = ProjectFilter::clean}, {"Mobile", "Backend"}},
      {"changes", {.filter = ProjectFilter::changes}, {"Website", "Thesis"}},
      {"overdue", {.filter = ProjectFilter::overdue}, {"Mobile", "Thesis"}},
      {"in progress", {.filter = ProjectFilter::inProgress}, {"Backend"}},
      {"completed", {.filter = ProjectFilter::completed}, {"Thesis"}},
      {"query and filter together", {.query = "a", .filter = ProjectFilter::changes}, {"Website", "Thesis"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.options), c.names) << c.label;
  }
}

// The three projects share the default time. Ties keep the input order in both directions, so
// oldest first can't be done by reversing the newest-first result.
TEST(ProjectListTest, EqualTimesKeepTheirOrder) {
  std::vector<ProjectModel> projects(3);
  for (std::size_t i = 0; i < projects.size(); ++i) projects[i].name = std::to_string(i);
  EXPECT_EQ(visibleProjects(projects, {}), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(visibleProjects(projects, {.newestFirst = false}), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(ProjectListTest, FilterNamesAndLabels) {
  std::vector<std::string> labels;
  for (ProjectFilter filter : kProjectFilters) {
    labels.emplace_back(label(filter));
    EXPECT_EQ(projectFilterFromName(name(filter)), filter);
  }
  EXPECT_EQ(labels, (Names{"All", "Clean", "Changes", "Overdue", "In Progress", "Completed"}));
  // "Overdue" is the label, not the name that the loop above maps back. Unknown text falls back to
  // showing everything.
  EXPECT_EQ(projectFilterFromName("Overdue"), ProjectFilter::all);
}

// One project gathers state step by step, so the last check sees an overdue goal and uncommitted
// changes together.
TEST(ProjectListTest, StatusDotPutsChangesBeforeOverdue) {
  ProjectModel p;
  EXPECT_EQ(projectStatus(p), ProjectStatus::clean);
  p.overdueGoalsCount = 1;
  EXPECT_EQ(projectStatus(p), ProjectStatus::overdue);
  p.hasUncommittedChanges = true;
  EXPECT_EQ(projectStatus(p), ProjectStatus::changes);
}

}  // namespace
}  // namespace kivo
