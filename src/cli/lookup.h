#pragma once

#include <string_view>
#include <vector>

#include "data/models/goal_model.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"

namespace kivo::cli {

// The stored record of the project a command-line argument names: a project
// id, a unique prefix of an id of at least 4 characters, or a project's exact
// name (an exact id wins over a name, a name over a prefix). Fails with
// InputError when nothing or more than one project matches, and with the
// repository's errors when the projects cannot be listed.
ProjectModel findProject(const ProjectRepository& repository, std::string_view selector);

// The goal of `goals` with id `selector`, or the only one whose id starts with
// it (at least 4 characters). Fails with InputError when none or several match.
const GoalModel& findGoal(const std::vector<GoalModel>& goals, std::string_view selector);

}  // namespace kivo::cli
