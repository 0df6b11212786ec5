#include "cli/lookup.h"

#include <vector>

#include "domain/workflows/input_text.h"

namespace kivo::cli {

namespace {

// The shortest id prefix that selects a project or a goal.
constexpr std::size_t kMinimumPrefix = 4;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

ProjectModel findProject(const ProjectRepository& repository, std::string_view selector) {
  // Listing without change detection: only ids and names matter here.
  const std::vector<ProjectModel> projects = ProjectRepository(nullptr).loadAllProjects();
  std::vector<const ProjectModel*> byName;
  std::vector<const ProjectModel*> byPrefix;
  const ProjectModel* byId = nullptr;
  for (const ProjectModel& project : projects) {
    if (project.id == selector) byId = &project;
    if (project.name == selector) byName.push_back(&project);
    if (selector.size() >= kMinimumPrefix && project.id.starts_with(selector)) byPrefix.push_back(&project);
  }

  const ProjectModel* match = byId;
  if (match == nullptr) {
    const auto& candidates = byName.empty() ? byPrefix : byName;
    if (candidates.size() > 1) {
      std::string ids;
      for (const ProjectModel* project : candidates) ids += "\n  " + project->id + "  " + project->name;
      throw InputError("Several projects match " + quoted(selector) + "; use a longer id:" + ids);
    }
    if (candidates.empty()) throw InputError("No project matches " + quoted(selector) + ".");
    match = candidates.front();
  }
  if (auto stored = repository.loadProject(match->id)) return *stored;
  throw InputError("No project matches " + quoted(selector) + ".");
}

const GoalModel& findGoal(const std::vector<GoalModel>& goals, std::string_view selector) {
  std::vector<const GoalModel*> matches;
  for (const GoalModel& goal : goals) {
    if (goal.id == selector) return goal;
    if (selector.size() >= kMinimumPrefix && goal.id.starts_with(selector)) matches.push_back(&goal);
  }
  if (matches.size() == 1) return *matches.front();
  throw InputError((matches.empty() ? "No goal matches " : "Several goals match ") + quoted(selector) + ".");
}

}  // namespace kivo::cli
