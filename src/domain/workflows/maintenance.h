#pragma once

#include <string>
#include <string_view>

#include "data/repositories/project_repository.h"
#include "domain/workflows/confirmation.h"

namespace kivo {

// The less frequent operations on one project: export name, deletion, and
// (with the version service) cleaning, pruning and the integrity summary.

// The file name proposed for an export: the project's name with every space
// replaced by "_", then ".kivo.zip" ("My App" gives "My_App.kivo.zip"). No
// other character is changed. Pure.
std::string proposedExportFileName(std::string_view projectName);

// "Delete project" / "This permanently removes Kivo metadata, …".
Confirmation deleteProjectConfirmation();

// Removes the project's vault directory (snapshots, goals, notes, history)
// and its index entry; the working folder is never touched, and no history
// entry is written (the log goes with the project). Fails with the
// repository's errors; what was removed before a failure stays removed.
void deleteProject(const ProjectRepository& repository, const std::string& projectId);

}  // namespace kivo
