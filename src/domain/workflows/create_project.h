#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/support/work_progress.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

struct SnapshotSettings;

// The create-project form as the user filled it in (raw texts).
// (Members are brace-initialised so designated initialisers may name only
// the values given.)
struct NewProjectForm {
  std::string name{};
  std::string description{};
  std::string location{};  // the folder to track
  std::string initialVersion = "1.0.0";
  std::string tags{};  // comma-separated
};

// One refused field of the form and the message shown under it.
struct FormFieldError {
  std::string field;  // "name", "location" or "initialVersion"
  std::string message;

  bool operator==(const FormFieldError&) const = default;
};

// Every refused field, in form order: "Name is required" (blank name),
// "Folder is required" (blank location), "Use MAJOR.MINOR.PATCH" (an initial
// version that does not parse). Empty when the form may be submitted. Pure.
std::vector<FormFieldError> validateNewProject(const NewProjectForm& form);

// The name proposed for a chosen folder: the last non-empty piece of the path
// split at "\" and "/" (D:\Work\Alpha\ gives Alpha). Pure.
std::string suggestedProjectName(std::string_view folderPath);

// Registers the form's folder as a project and takes its first snapshot:
// checks the folder, builds the project (trimmed name and description, the
// folder's absolute path, the canonical version text, its tags, version count
// 1) with its snapshot "Initial project snapshot" and the "Created project
// <version>" history entry in a hidden work folder, then publishes it under
// the vault lock by renaming it into place and adding it to the index.
// Returns the stored record. A failure or a crash at any point leaves no
// project behind (recovery removes an abandoned work folder, or indexes a
// published one).
// Fails, before anything is written, with InputError (the first message of
// validateNewProject), GeneralError "Selected path does not exist.",
// "Selected path is not a folder.", the vault's refusal of a folder that
// holds it or lies in it (VaultPaths::requireOutsideVault), the refusal of a
// folder that holds or lies in another project's (requireSeparateFolder), and "A Kivo
// project already tracks this folder." (also when another creation for the
// folder wins meanwhile); then with the snapshot's and file-system errors.
// Thread-safe as the repository and the version service are.
// `control` reports the first snapshot's copy and may cancel it (nothing is
// left behind then: the work folder goes).
ProjectModel createProject(const ProjectRepository& repository, const SnapshotSettings& versions,
                           const NewProjectForm& form, const WorkControl& control = {});

}  // namespace kivo
