#include "domain/workflows/import_project.h"

#include "core/filesystem/file_io.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/vault_recovery.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// True when `folder` exists as anything but an empty directory.
bool holdsFiles(const fs::path& folder) {
  const fs::file_status status = fs::status(folder);
  if (!fs::exists(status)) return false;
  return !fs::is_directory(status) || !fs::is_empty(folder);
}

// The absolute working folder the imported project will track.
std::string settleWorkingFolder(const std::string& recorded, const ImportOptions& options) {
  if (options.workingFolder) {
    const fs::path chosen = fs::absolute(*options.workingFolder);
    if (fs::exists(chosen) && !fs::is_directory(chosen)) throw GeneralError(chosen.string() + " is not a folder.");
    return chosen.string();
  }
  // A relative path would be resolved against whichever folder the next
  // command runs in.
  if (!fs::path(recorded).is_absolute()) {
    throw FolderChoiceNeededError(
        recorded, "The archive's project folder \"" + recorded + "\" is not an absolute path. Choose a folder for the project.",
        false);
  }
  if (!options.adoptExistingFolder && holdsFiles(recorded)) throw FolderInUseError(recorded);
  return recorded;
}

}  // namespace

FolderChoiceNeededError::FolderChoiceNeededError(fs::path folder, const std::string& message, bool canAdopt)
    : GeneralError(message), folder_(std::move(folder)), canAdopt_(canAdopt) {}

FolderInUseError::FolderInUseError(fs::path folder)
    : FolderChoiceNeededError(folder,
                              "The archive's project folder " + folder.string() +
                                  " already exists and holds files. Choose a folder for the project, or adopt the "
                                  "existing folder.",
                              true) {}

std::string importProject(const ProjectRepository& repository, const fs::path& archive,
                          const ImportOptions& options) {
  StagedImport staged = ProjectToolsService().stageImport(archive);
  ProjectModel project = staged.record;
  // Before any question about the folder: no folder makes a duplicate
  // importable. Checked under the vault lock, whose first taker finishes
  // what a killed writer left (a project renamed in but not yet listed, say),
  // so the answer matches what the next listing shows.
  {
    const VaultLock vault = lockVaultForWriting();
    repository.requireUnusedId(project.id);
  }
  project.path = settleWorkingFolder(project.path, options);
  VaultPaths::requireOutsideVault(project.path);
  if (project.path != staged.record.path) {
    // Only the path changes: every other key stays as the archive has it.
    const fs::path meta = staged.root / "meta.json";
    Json record = parseJson(readFile(meta));
    record["path"] = project.path;
    atomicWrite(meta, toPrettyJson(record), false);
  }
  {
    const VaultLock vault = lockVaultForWriting();
    repository.publishProject(staged.work, staged.root, project);
  }
  return project.id;
}

}  // namespace kivo
