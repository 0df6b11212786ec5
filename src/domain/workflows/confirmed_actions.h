#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/vault/vault.h"

#include "data/repositories/project_repository.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/confirmation.h"
#include "domain/workflows/loss_preview.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/restore_files.h"
#include "domain/workflows/rollback.h"

namespace kivo {

struct SnapshotSettings;

// The project actions a screen asks about before running them (pruning has
// its own request, see prune_request.h), each taken through the same steps:
// the question, worked out first where its text needs a look at the vault,
// then the run, then the notice to show.
//
//   cleaning the working folder: cleanWorkingTreeConfirmation, then
//     cleanWorkingTree (maintenance.h), then cleanedNotice;
//   rolling back: previewRollback, rollbackConfirmation (loss_preview.h),
//     then rollbackAsPreviewed;
//   restoring chosen files: restoreFilesConfirmation, then restoreFiles
//     (restore_files.h), then restoredFilesNotice;
//   deleting the project: deleteProjectQuestion, then deleteProject
//     (maintenance.h), then deletedProjectNotice.
//
// Restoring a backup asks nothing; restoredBackupNotice is what it says.

// "Working tree restored.", then the clean's backupNotice when it has one.
// Pure.
std::string cleanedNotice(const CleanResult& result);

// Rolls project `projectId` back to `preview.target` as rollback() does,
// from the version `preview` found current: when another writer has moved
// the project on since, it fails with rollback's InputError "The project
// changed since this rollback was chosen; …" and changes nothing, so that no
// version the question did not name is discarded.
RollbackResult rollbackAsPreviewed(const ProjectRepository& repository, const SnapshotSettings& versions,
                                   const std::string& projectId, const RollbackPreview& preview,
                                   const WorkControl& control = {},
                                   DiscardedRemoval removal = DiscardedRemoval::beforeReturning);

// "Restored 3 files from v1.2.0.", then the restore's backupNotice when it
// has one. Pure.
std::string restoredFilesNotice(const RestoreFilesResult& result);

// The question before deleting a project, with the check box that also
// deletes its backups of uncommitted work.
struct DeleteProjectQuestion {
  Confirmation question;  // deleteProjectConfirmation of the backups counted
  std::string option;     // deleteBackupsChoice: "Also delete its 3 backups", empty without backups

  bool operator==(const DeleteProjectQuestion&) const = default;
};

// The question for project `projectId` as its backups folder lists now
// (countBackups). Writes nothing.
DeleteProjectQuestion deleteProjectQuestion(const Vault& vault, const std::string& projectId);

// "Project deleted.", or with the backups kept (deleteProject's answer)
// "Project deleted. Its backups were kept in <folder>.". Pure.
std::string deletedProjectNotice(const std::optional<std::filesystem::path>& kept);

// "Restored backup <id>.", then the restore's backupNotice when it has one.
// Pure.
std::string restoredBackupNotice(const BackupRestoreResult& result);

}  // namespace kivo
