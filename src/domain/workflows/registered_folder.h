#pragma once

#include <optional>
#include <string>

#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

// The checks that keep a project's writes in its own working folder.

// Fails with GeneralError, before anything is written, when the folder
// `folder` lies inside the working folder of a project of the index or holds
// one ("The folder <folder> lies inside the folder of the project "<name>"
// (<its folder>) …" or "… holds the folder of …"): the outer project's clean
// or rollback would move the inner project's files into its own backups.
// Links are followed as far as the paths exist; projects whose record cannot
// be read are not looked at. Fails with GeneralError "Project index is
// corrupted: …" when the index cannot be read.
void requireSeparateFolder(const ProjectRepository& repository, const std::string& folder);

// The project whose working folder is `folder` or holds it, compared as
// isSameFolder and isInsideFolder do (projects never nest, so at most one
// does); nothing when none does. Projects whose record cannot be read are
// not looked at. Fails with GeneralError "Project index is corrupted: …" when
// the index cannot be read.
std::optional<ProjectModel> projectTrackingFolder(const ProjectRepository& repository, const std::string& folder);

// Fails with GeneralError "The project folder <path> is no longer the folder
// Kivo registered: <what is there now>. Nothing was changed. …" (and the way
// out) when the working folder of `project`, the stored record, is now a
// symbolic link to another directory, another directory, or not a directory
// at all. A record that knows its folder's identity accepts a link that
// still leads to that folder; an older record, which does not, accepts a
// real directory and refuses any link. A missing folder is accepted (the
// operation creates it); a record that knew the old folder's identity
// forgets it then, in `project` and on disk, and learns the new one on its
// next write. Every operation that writes or deletes in the working folder
// calls this under the project lock before it changes anything.
void requireRegisteredFolder(const ProjectRepository& repository, ProjectModel& project);

}  // namespace kivo
