#include "domain/workflows/import_project.h"

#include <algorithm>

#include "core/filesystem/file_io.h"
#include "core/filesystem/folder_identity.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "domain/services/imported_project_check.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/vault_recovery.h"
#include "domain/workflows/registered_folder.h"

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
    if (fs::exists(chosen) && !fs::is_directory(chosen)) throw GeneralError(pathText(chosen) + " is not a folder.");
    return pathText(chosen);
  }
  // A relative path would be resolved against whichever folder the next
  // command runs in.
  if (!pathFromText(recorded).is_absolute()) {
    throw FolderChoiceNeededError(
        pathFromText(recorded), "The archive's project folder \"" + recorded + "\" is not an absolute path. Choose a folder for the project.",
        false);
  }
  if (!options.adoptExistingFolder && holdsFiles(pathFromText(recorded))) throw FolderInUseError(pathFromText(recorded));
  return recorded;
}

bool isListed(const ProjectRepository& repository, const std::string& id) {
  try {
    const std::vector<std::string> ids = repository.readIndexIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  } catch (const std::exception&) {
    return false;
  }
}

// Fails unless the staged project's id is free; the caller holds the vault
// lock. An earlier import of this archive killed after it renamed the
// project into place and before it listed it has completed (recovery, on the
// first hold of the vault lock, lists it): a project of that id that was not
// listed before (`listedBefore`) and holds what the archive holds is that
// import, and is said to be, not refused as a clash.
void requireNewProject(const ProjectRepository& repository, const StagedImport& staged, bool listedBefore) {
  try {
    repository.requireUnusedId(staged.record.id);
  } catch (const GeneralError&) {
    const fs::path existing = repository.paths().getProjectsDir() / staged.record.id;
    if (listedBefore || !holdSameProject(existing, staged.root)) throw;
    const std::optional<ProjectModel> listed = repository.loadProject(staged.record.id);
    throw AlreadyImportedError(listed ? *listed : staged.record);
  }
}

}  // namespace

void requireImportable(const ProjectRepository& repository, const ProjectModel& record, const ImportOptions& options) {
  if (isListed(repository, record.id)) repository.requireUnusedId(record.id);
  if (fs::exists(fs::symlink_status(repository.paths().getProjectDir(record.id)))) return;
  const std::string folder = settleWorkingFolder(record.path, options);
  repository.paths().requireOutsideVault(pathFromText(folder));
  requireSeparateFolder(repository, folder);
  repository.requireUntrackedFolder(folder);
}

AlreadyImportedError::AlreadyImportedError(const ProjectModel& project)
    : GeneralError("This archive was imported already: the project \"" + project.name + "\" is in the vault, tracking " +
                   project.path + ". Nothing was changed."),
      id_(project.id) {}

FolderChoiceNeededError::FolderChoiceNeededError(fs::path folder, const std::string& message, bool canAdopt)
    : GeneralError(message), folder_(std::move(folder)), canAdopt_(canAdopt) {}

FolderInUseError::FolderInUseError(fs::path folder)
    : FolderChoiceNeededError(folder,
                              "The archive's project folder " + pathText(folder) +
                                  " already exists and holds files. Choose a folder for the project, or adopt the "
                                  "existing folder.",
                              true) {}

std::string importProject(const ProjectRepository& repository, const fs::path& archive,
                          const ImportOptions& options) {
  const ProjectToolsService tools(repository.vault());
  requireImportable(repository, tools.readArchivedRecord(archive), options);
  return importStagedProject(repository, tools.stageImport(archive, {}, options.control), options);
}

std::string importStagedProject(const ProjectRepository& repository, StagedImport staged,
                                const ImportOptions& options) {
  verifyImportedSnapshots(repository.vault(), staged.root, options.control);
  ProjectModel project = staged.record;
  // Before any question about the folder: no folder makes a duplicate
  // importable. Checked, and published below, under one hold of the vault
  // lock, whose first taker finishes what a killed writer left (a project
  // renamed in but not yet listed, say), so the answer matches what the next
  // listing shows.
  const bool listedBefore = isListed(repository, staged.record.id);
  const VaultLock vault = lockVaultForWriting(repository.vault());
  requireNewProject(repository, staged, listedBefore);
  project.path = settleWorkingFolder(project.path, options);
  repository.paths().requireOutsideVault(pathFromText(project.path));
  requireSeparateFolder(repository, project.path);
  // An identity the archive brings names a folder of the machine it came from.
  project.folderIdentity = folderIdentityOf(pathFromText(project.path));
  if (project.path != staged.record.path || project.folderIdentity != staged.record.folderIdentity) {
    // Only the folder changes: every other key stays as the archive has it.
    const fs::path meta = staged.root / "meta.json";
    Json record = parseJson(readFile(meta));
    record["path"] = project.path;
    const Json known = project.toJson();
    if (known.contains("folder_identity")) {
      record["folder_identity"] = known["folder_identity"];
    } else {
      record.erase("folder_identity");
    }
    atomicWrite(meta, toPrettyJson(record), false);
  }
  repository.publishProject(staged.work, staged.root, project);
  return project.id;
}

}  // namespace kivo
