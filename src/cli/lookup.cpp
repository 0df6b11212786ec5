/*
 * Turns what the user typed into one project or one goal, or fails with a message that says why it
 * could not. Projects are matched against a light listing that includes damaged ones, and the
 * chosen record is then read again from the repository passed in. findProject builds on
 * findAnyProject and adds the refusal of damaged projects.
 */
#include "cli/lookup.h"

#include <filesystem>
#include <vector>

#include "cli/command_line.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "domain/workflows/registered_folder.h"

namespace kivo::cli {

namespace {

// The shortest id prefix that selects a project or a goal.
constexpr std::size_t kMinimumPrefix = 4;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

FoundProject findAnyProject(const ProjectRepository& repository, std::string_view selector) {
  // Listing without change detection: only ids and names matter here.
  const ProjectListing listing = ProjectRepository(repository.vault(), nullptr).loadProjectListing();
  // Each entry has exactly one of `record` and `damage` set; findProject relies on this when it
  // reads `damage` without a check.
  std::vector<FoundProject> all;
  for (const ProjectModel& project : listing.projects) all.push_back({project.id, project.name, project, std::nullopt});
  for (const DamagedProject& damaged : listing.damaged) all.push_back({damaged.id, damaged.name, std::nullopt, damaged});

  std::string heldFolder;  // the id of the current folder's project, which `selector` then views
  if (selector == kCurrentFolderProject) {
    const std::filesystem::path here = std::filesystem::current_path();
    const std::optional<ProjectModel> tracking = projectTrackingFolder(repository, pathText(here));
    if (!tracking) throw InputError("No project tracks " + pathText(here) + " or a folder that holds it.");
    // `tracking` ends with this block, so a view of its id would dangle after it; the string
    // declared outside keeps the text alive.
    heldFolder = tracking->id;
    selector = heldFolder;
  }

  // These point into `all`, which must not grow from here on.
  std::vector<const FoundProject*> byName;
  std::vector<const FoundProject*> byPrefix;
  const FoundProject* byId = nullptr;
  for (const FoundProject& project : all) {
    if (project.id == selector) byId = &project;
    // The check for an empty name keeps an empty selector from matching a damaged record without a
    // readable name.
    if (!project.name.empty() && project.name == selector) byName.push_back(&project);
    if (selector.size() >= kMinimumPrefix && project.id.starts_with(selector)) byPrefix.push_back(&project);
  }

  const FoundProject* match = byId;
  if (match == nullptr) {
    // Prefixes count only when no name matches. If "beef" is one project's name and also starts
    // another's id, the named project is chosen; two projects named "beef" are an error.
    const auto& candidates = byName.empty() ? byPrefix : byName;
    if (candidates.size() > 1) {
      std::string ids;
      for (const FoundProject* project : candidates) ids += "\n  " + project->id + "  " + project->name;
      throw InputError("Several projects match " + quoted(selector) + "; use a longer id:" + ids);
    }
    if (candidates.empty()) throw InputError("No project matches " + quoted(selector) + ".");
    match = candidates.front();
  }
  FoundProject found = *match;
  if (found.record) {
    // Read again: the listing's counts were recomputed, a command works on the record as stored.
    found.record = repository.loadProject(found.id);
    // The project can be gone by now, for instance when another process deleted it after the
    // listing.
    if (!found.record) throw InputError("No project matches " + quoted(selector) + ".");
  }
  return found;
}

ProjectModel findProject(const ProjectRepository& repository, std::string_view selector) {
  FoundProject found = findAnyProject(repository, selector);
  if (found.record) return *found.record;
  const DamagedProject& damage = *found.damage;
  throw InputError("Project " + (damage.name.empty() ? damage.id : damage.name) + " cannot be read: " +
                   pathText(damage.file) + ": " + damage.reason);
}

const GoalModel& findGoal(const std::vector<GoalModel>& goals, std::string_view selector) {
  std::vector<const GoalModel*> matches;
  for (const GoalModel& goal : goals) {
    // An exact id wins at once, even over prefix matches already collected, so a goal whose id
    // begins another's can still be selected.
    if (goal.id == selector) return goal;
    if (selector.size() >= kMinimumPrefix && goal.id.starts_with(selector)) matches.push_back(&goal);
  }
  if (matches.size() == 1) return *matches.front();
  throw InputError((matches.empty() ? "No goal matches " : "Several goals match ") + quoted(selector) + ".");
}

}  // namespace kivo::cli
