#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/support/errors.h"
#include "core/support/work_progress.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/project_tools_service.h"

namespace kivo {

// Which working folder an imported project tracks.
// (Members are brace-initialised so designated initialisers may name only
// the values given.)
struct ImportOptions {
  // Track this folder (made absolute) instead of the one the archive
  // records; the record's "path" is rewritten before the project is
  // published. The folder may be missing, empty or hold files: the user
  // chose it.
  std::optional<std::filesystem::path> workingFolder{};
  // Track the recorded folder even when it already holds files.
  bool adoptExistingFolder = false;
  // Progress of the unpacking, and cancellation (which leaves nothing
  // behind, as every failure of an import).
  WorkControl control{};
};

// The refusal of an archive whose recorded working folder cannot be tracked
// as it stands: the import needs another folder chosen (ImportOptions::
// workingFolder) or, when `canAdopt()`, leave to adopt the recorded one.
class FolderChoiceNeededError : public GeneralError {
 public:
  FolderChoiceNeededError(std::filesystem::path folder, const std::string& message, bool canAdopt);
  // The folder the archive records.
  const std::filesystem::path& folder() const { return folder_; }
  bool canAdopt() const { return canAdopt_; }

 private:
  std::filesystem::path folder_;
  bool canAdopt_;
};

// The recorded working folder already exists and holds files, and the import
// was told neither to track another folder nor to adopt that one: tracking it
// silently would let the project's next clean or rollback rewrite someone
// else's files. Displays as "Exception: The archive's project folder <folder>
// already exists and holds files. Choose a folder for the project, or adopt
// the existing folder."
class FolderInUseError : public FolderChoiceNeededError {
 public:
  explicit FolderInUseError(std::filesystem::path folder);
};

// The archive's project is in the vault already with the same content, and
// was not listed when the import began: an earlier import of this archive
// was killed after publishing the project and before listing it, and has
// been completed since (recovery lists it). Displays as "Exception: This archive
// was imported already: the project "<name>" is in the vault, tracking
// <folder>. Nothing was changed."
class AlreadyImportedError : public GeneralError {
 public:
  explicit AlreadyImportedError(const ProjectModel& project);
  const std::string& id() const { return id_; }

 private:
  std::string id_;
};

// Imports a project archive as a new project that is listed at once, and
// returns its id. The archive's project record is read first, from its one
// entry (ProjectToolsService::readArchivedRecord), and the id and folder
// checks below are made on it before anything is unpacked, so that a refused
// archive costs no unpacking. Then the archive is unpacked into a work folder without the
// vault lock (ProjectToolsService::stageImport), every snapshot is verified
// (verifyImportedSnapshots: records, files, digests; the stored copies made
// read-only), and the id is checked against the vault's projects. Then the
// working folder is settled: `options.workingFolder` when given, else the
// recorded one, which must be an absolute path and may hold files only with
// `options.adoptExistingFolder`. The folder may neither hold nor lie inside
// the vault or another project's folder (requireSeparateFolder); its
// identity, when it exists, replaces the one the archive brings from the
// machine it was made on. Last, under the vault lock, the project is
// published: renamed into place and added to the index
// (ProjectRepository::publishProject).
//
// Failures leave no trace in the vault: the work folder and its lock are
// removed as the error propagates (and by recovery after a kill). They are
// stageImport's; verifyImportedSnapshots'; AlreadyImportedError when the
// vault held this very project unlisted, GeneralError "A project with this
// id already exists." when it holds a listed or another project of that id;
// FolderInUseError; FolderChoiceNeededError "The archive's project folder
// "<path>" is not an absolute path. Choose a folder for the project.",
// GeneralError "<path> is not a
// folder." (a chosen path that names a file), the vault's refusal
// (VaultPaths::requireOutsideVault), requireSeparateFolder's and "A Kivo
// project already tracks this folder."; the lock's and the file system's
// errors. Thread-safe as the repository is.
std::string importProject(const ProjectRepository& repository, const std::filesystem::path& archive,
                          const ImportOptions& options = {});

// The checks of the id and the folder that importStagedProject makes again
// under the vault lock, made on the project's record alone, so that a project
// that cannot be imported is refused before anything is unpacked or fetched:
// GeneralError "A project with this id already exists." for a listed id,
// then the working folder's refusals (FolderInUseError, …). A project
// directory of that id that is not listed may be an earlier import of this
// very project killed before it was listed, which only the staged project
// can show: that is left to importStagedProject (AlreadyImportedError).
void requireImportable(const ProjectRepository& repository, const ProjectModel& record,
                       const ImportOptions& options = {});

// importProject's checks and publishing for a project already staged in a
// work folder (an archive unpacked, or a project fetched from an off-site
// copy): from verifyImportedSnapshots on, with the same failures.
std::string importStagedProject(const ProjectRepository& repository, StagedImport staged,
                                const ImportOptions& options = {});

}  // namespace kivo
