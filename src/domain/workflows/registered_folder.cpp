/*
 * Guards the link between a project and its working folder. Two functions compare a folder with
 * those of the readable projects in the index, to find the project tracking it or to refuse nested
 * folders. requireRegisteredFolder compares what is at a project's path with the identity in its
 * record, and may store a changed record.
 */
#include "domain/workflows/registered_folder.h"

#include "core/filesystem/folder_identity.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The symbolicLink case of requireRegisteredFolder relies on this never returning: no break
// follows its call.
[[noreturn]] void refuseReplacedFolder(const ProjectModel& project, const std::string& now) {
  throw GeneralError("The project folder " + project.path + " is no longer the folder Kivo registered: " + now +
                     ". Nothing was changed. Put the registered folder back at " + project.path +
                     "; to track what is there now instead, export the project, delete it, and import the archive "
                     "choosing that folder (kivo-cli import --path).");
}

std::string linkText(const fs::path& link) {
  // With the error_code overload an unreadable link only shortens the message; a throw here would
  // replace the refusal being built.
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  return error ? "it is now a symbolic link" : "it is now a symbolic link to " + pathText(target);
}

// Every project of the index whose record reads, in index order; a damaged
// record names no folder that can be trusted, so it is left out.
std::vector<ProjectModel> readableProjects(const ProjectRepository& repository) {
  std::vector<std::string> ids;
  try {
    // An unreadable index stops the call, since an empty list would look as if no folder were
    // tracked. A single unreadable record is only skipped below.
    ids = repository.readIndexIds();
  } catch (const std::exception& error) {
    throw GeneralError("Project index is corrupted: " + displayText(error));
  }
  std::vector<ProjectModel> projects;
  for (const std::string& id : ids) {
    try {
      if (std::optional<ProjectModel> project = repository.loadProject(id)) projects.push_back(std::move(*project));
    } catch (const std::exception&) {
    }
  }
  return projects;
}

}  // namespace

std::optional<ProjectModel> projectTrackingFolder(const ProjectRepository& repository, const std::string& folder) {
  for (ProjectModel& project : readableProjects(repository)) {
    const fs::path tracked = pathFromText(project.path);
    // The folder itself and anything below it count as tracked; the first match in index order
    // wins.
    if (isSameFolder(pathFromText(folder), tracked) || isInsideFolder(pathFromText(folder), tracked)) return std::move(project);
  }
  return std::nullopt;
}

void requireSeparateFolder(const ProjectRepository& repository, const std::string& folder) {
  for (const ProjectModel& other : readableProjects(repository)) {
    const fs::path mine = pathFromText(folder), theirs = pathFromText(other.path);
    // Both directions are tested: with a project at /a/b, the folder /a/b/c "lies inside" it and
    // /a "holds" it.
    const char* relation = isInsideFolder(mine, theirs)   ? "lies inside"
                           : isInsideFolder(theirs, mine) ? "holds"
                                                          : nullptr;
    if (relation == nullptr) continue;
    throw GeneralError("The folder " + folder + " " + relation + " the folder of the project \"" + other.name +
                       "\" (" + other.path +
                       "); a project's clean or rollback would change the other project's files. Choose a folder "
                       "outside it.");
  }
}

void requireRegisteredFolder(const ProjectRepository& repository, ProjectModel& project) {
  const std::optional<FolderIdentity>& known = project.folderIdentity;
  const fs::path folder = pathFromText(project.path);
  switch (folderEntryAt(folder)) {
    case FolderEntry::missing:
      // A missing folder is accepted, but its recorded identity is dropped and stored so, because
      // a directory made there later would otherwise be refused as a replacement. The caller's
      // `project` becomes the record updateProject returns.
      if (known) {
        project.folderIdentity.reset();
        project = repository.updateProject(project);
      }
      return;
    case FolderEntry::directory:
      // Without a recorded identity there is nothing to compare, so any directory passes.
      if (known && folderIdentityOf(folder) != known) refuseReplacedFolder(project, "another directory is there now");
      return;
    case FolderEntry::symbolicLink:
      // A link passes only when the identity found at the path equals the recorded one. With none
      // recorded it is refused, unlike a plain directory.
      if (known && folderIdentityOf(folder) == known) return;
      refuseReplacedFolder(project, linkText(folder));
    case FolderEntry::other:
      refuseReplacedFolder(project, "it is no longer a directory");
  }
}

}  // namespace kivo
