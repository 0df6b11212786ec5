/*
 * Turns a filled-in form into a registered project with its first snapshot. createProject
 * validates the form and the folder first, then builds the snapshot, record and history in a work
 * folder, and takes the vault lock only to publish the result. Validation and creation trim and
 * parse the same fields the same way, so a form that passes gives a usable name, location and
 * version.
 */
#include "domain/workflows/create_project.h"

#include <filesystem>

#include "core/filesystem/folder_identity.h"
#include "core/filesystem/vault_paths.h"
#include "core/filesystem/work_folder.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "data/models/semantic_version.h"
#include "domain/services/snapshot_writer.h"
#include "domain/services/vault_recovery.h"
#include "domain/workflows/registered_folder.h"

namespace fs = std::filesystem;

namespace kivo {

std::vector<FormFieldError> validateNewProject(const NewProjectForm& form) {
  std::vector<FormFieldError> errors;
  if (trimmed(form.name).empty()) errors.push_back({"name", "Name is required"});
  if (trimmed(form.location).empty()) errors.push_back({"location", "Folder is required"});
  try {
    // The parsed value is dropped; only whether parsing throws FormatError matters, and any other
    // exception passes through.
    SemanticVersion::parse(trimmed(form.initialVersion));
  } catch (const FormatError&) {
    errors.push_back({"initialVersion", "Use MAJOR.MINOR.PATCH"});
  }
  return errors;
}

std::string suggestedProjectName(std::string_view folderPath) {
  std::string_view rest = folderPath;
  while (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) rest.remove_suffix(1);
  // Trailing separators are already gone, so the last one left precedes the name. Without one the
  // whole rest is used: "C:\" gives "C:", and "/" gives an empty name.
  const std::size_t cut = rest.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? rest : rest.substr(cut + 1));
}

ProjectModel createProject(const ProjectRepository& repository, const SnapshotSettings& versions,
                           const NewProjectForm& form, const WorkControl& control) {
  // Callers may skip validateNewProject, so it runs again here; with several refused fields only
  // the first in form order is reported.
  if (const auto errors = validateNewProject(form); !errors.empty()) throw InputError(errors.front().message);

  const fs::path folder = pathFromText(trimmed(form.location));
  if (!fs::exists(folder)) throw GeneralError("Selected path does not exist.");
  if (!fs::is_directory(folder)) throw GeneralError("Selected path is not a folder.");
  const std::string version = SemanticVersion::parse(trimmed(form.initialVersion)).toString();
  const std::vector<std::string> tags = splitCommaList(form.tags);

  // Both folder checks come before the work folder is created, so a refusal leaves nothing to
  // remove.
  repository.paths().requireOutsideVault(folder);
  requireSeparateFolder(repository, pathText(normalFolderPath(folder)));

  // The count starts at 1 to match the snapshot created below.
  ProjectModel project = repository.newProjectRecord(trimmed(form.name), pathText(folder),
                                                     trimmed(form.description), version)
                             .copyWith({.tags = tags, .versionCount = 1});
  // Built under a hidden name and published whole: a crash leaves either no
  // project or a complete one with its first snapshot.
  WorkFolder work = WorkFolder::create(repository.vault(), ".create-", project.id);
  SnapshotWriter(versions).createFirstSnapshot(work.path(), pathFromText(project.path), version, "Initial project snapshot", control);
  Json metadata = Json::object();
  metadata["version"] = version;
  const HistoryEntry created{uuidV4(), HistoryEventType::projectCreated, repository.vault().now(),
                             "Created project " + version, std::move(metadata)};
  // The history starts with this single entry, written beside the snapshot so that both are
  // published together.
  repository.writeProjectFiles(work.path(), project, {created});
  {
    // The lock is taken after the copy, so a long first snapshot does not hold up other vault
    // writers; the inner block releases it before returning.
    const VaultLock vault = lockVaultForWriting(repository.vault());
    repository.publishProject(work, work.path(), project);
  }
  return project;
}

}  // namespace kivo
