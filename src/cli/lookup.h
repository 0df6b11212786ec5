#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/goal_model.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"

namespace kivo::cli {

// A project a command-line argument names, readable or damaged.
struct FoundProject {
  std::string id;
  std::string name;                      // empty for a damaged record without a readable name
  std::optional<ProjectModel> record;    // the stored record; nothing when damaged
  std::optional<DamagedProject> damage;  // why it cannot be read
};

// The project a command-line argument names: a project id, a unique prefix
// of an id of at least 4 characters, a project's exact name (an exact id
// wins over a name, a name over a prefix), or "." for the project whose
// folder is the current folder or holds it (InputError "No project tracks
// <folder> …" when none does). Damaged projects are found by id
// and name too, so that they can be shown, checked and deleted. Fails with
// InputError when nothing or more than one project matches, and with the
// repository's errors when the index cannot be read.
FoundProject findAnyProject(const ProjectRepository& repository, std::string_view selector);

// The stored record of the project findAnyProject finds. Fails as it does,
// and with InputError "Project <name> cannot be read: <file>: <reason>" for a
// damaged one.
ProjectModel findProject(const ProjectRepository& repository, std::string_view selector);

// The goal of `goals` with id `selector`, or the only one whose id starts with
// it (at least 4 characters). Fails with InputError when none or several match.
const GoalModel& findGoal(const std::vector<GoalModel>& goals, std::string_view selector);

}  // namespace kivo::cli
