#pragma once

#include <filesystem>
#include <string>

#include "data/repositories/project_repository.h"

namespace kivo {

// Unpacks a project archive into the vault (ProjectToolsService::
// importVaultProject) and adds the project to the index, so that it is listed
// at once. Returns the project's id. Fails with the import's errors (nothing is
// added to the index) or the index's; an imported project whose index update
// failed stays in the vault unlisted. Thread-safe as the repository is.
std::string importProject(const ProjectRepository& repository, const std::filesystem::path& archive);

}  // namespace kivo
