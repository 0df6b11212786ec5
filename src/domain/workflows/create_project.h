#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/version_service.h"

namespace kivo {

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
// checks the folder, creates the project (trimmed name and description, the
// folder's absolute path, the canonical version text), stores its tags when
// there are any, takes the snapshot "Initial project snapshot", stores the
// record with version count 1, and appends the "Created project <version>"
// history entry. Returns the stored record.
// Fails, before anything is written, with InputError (the first message of
// validateNewProject), GeneralError "Selected path does not exist." or
// "Selected path is not a folder.", and the repository's "A Kivo project
// already tracks this folder."; later failures (the snapshot's, file-system
// errors) leave what was written so far (a project without versions can be
// deleted). Thread-safe as the repository and the version service are.
ProjectModel createProject(const ProjectRepository& repository, const VersionService& versions,
                           const NewProjectForm& form);

}  // namespace kivo
