/*
 * Supplies the two halves of each confirmed action: asking() returns the work that produces the
 * question, running() the work that carries the action out and returns the notice. Both copy the
 * job's properties into the lambda when they are called, so a property changed later does not
 * affect work already built. Repository and settings objects are created inside the lambdas for a
 * single call. Only the rollback hands data from one half to the other, through its shared
 * preview.
 */
#include "project_jobs.h"

#include <QThreadPool>

#include <utility>

#include "desktop/app/app_vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/confirmed_actions.h"
#include "project_named.h"

namespace kivo {

CleanWorkingTreeJob::CleanWorkingTreeJob(QObject* parent) : ConfirmedJob(parent) {}

ConfirmedJob::Asking CleanWorkingTreeJob::asking() const {
  return [] { return std::optional(ConfirmationValue::of(cleanWorkingTreeConfirmation())); };
}

ConfirmedJob::Running CleanWorkingTreeJob::running() const {
  return [project = projectNamed(projectId())](const WorkControl&, bool) {
    return toQString(cleanedNotice(cleanWorkingTree(ProjectRepository(appVault()), SnapshotSettings(appVault()), project)));
  };
}

RollbackJob::RollbackJob(QObject* parent) : ConfirmedJob(parent) {}

ConfirmedJob::Asking RollbackJob::asking() const {
  // The lambda copies the shared pointer, not the preview, so what it writes is visible to the job
  // afterwards and the storage stays alive even if the job goes first.
  return [preview = preview_, project = projectNamed(projectId()), target = target_.toStdString()] {
    *preview = previewRollback(ProjectRepository(appVault()), SnapshotSettings(appVault()), project, target);
    return std::optional(ConfirmationValue::of(rollbackConfirmation(*preview)));
  };
}

ConfirmedJob::Running RollbackJob::running() const {
  // The preview is copied by value here, so running() must be called after the asking work has
  // ended; a later question cannot alter a run already built.
  return [preview = *preview_, id = projectId().toStdString()](const WorkControl& control, bool) {
    // With DiscardedRemoval::byCaller the removal is left to this lambda, which must pass
    // result.discarded on to removeDiscardedVersions.
    RollbackResult result = rollbackAsPreviewed(ProjectRepository(appVault()), SnapshotSettings(appVault()), id, preview, control,
                                                DiscardedRemoval::byCaller);
    // The discarded snapshots are already out of sight; removing them
    // (about as long as the rest of the rollback) need not keep the window
    // waiting.
    QThreadPool::globalInstance()->start(
        [discarded = std::move(result.discarded)] { removeDiscardedVersions(discarded); });
    return QString();
  };
}

RestoreFilesJob::RestoreFilesJob(QObject* parent) : ConfirmedJob(parent) {}

ConfirmedJob::Asking RestoreFilesJob::asking() const {
  return [count = static_cast<std::size_t>(paths_.size()), version = version_.toStdString()] {
    return std::optional(ConfirmationValue::of(restoreFilesConfirmation(count, version)));
  };
}

ConfirmedJob::Running RestoreFilesJob::running() const {
  return [project = projectNamed(projectId()), version = version_.toStdString(),
          paths = toStdStrings(paths_)](const WorkControl&, bool) {
    return toQString(restoredFilesNotice(restoreFiles(ProjectRepository(appVault()), SnapshotSettings(appVault()), project, version, paths)));
  };
}

DeleteProjectJob::DeleteProjectJob(QObject* parent) : ConfirmedJob(parent) {}

ConfirmedJob::Asking DeleteProjectJob::asking() const {
  return [id = projectId().toStdString()] {
    const DeleteProjectQuestion asked = deleteProjectQuestion(appVault(), id);
    // The second argument is the text of the check box, whose answer reaches running() as
    // `deleteBackups`.
    return std::optional(ConfirmationValue::of(asked.question, toQString(asked.option)));
  };
}

ConfirmedJob::Running DeleteProjectJob::running() const {
  return [id = projectId().toStdString()](const WorkControl&, bool deleteBackups) {
    return toQString(deletedProjectNotice(
        deleteProject(ProjectRepository(appVault()), id, deleteBackups ? BackupsOnDelete::remove : BackupsOnDelete::keep)));
  };
}

RestoreBackupJob::RestoreBackupJob(QObject* parent) : ConfirmedJob(parent) {}

ConfirmedJob::Asking RestoreBackupJob::asking() const {
  // An empty optional in place of a confirmation means there is no question to put to the user.
  return []() -> std::optional<ConfirmationValue> { return std::nullopt; };
}

ConfirmedJob::Running RestoreBackupJob::running() const {
  return [project = projectNamed(projectId()), backup = backupId_.toStdString()](const WorkControl&, bool) {
    return toQString(restoredBackupNotice(restoreBackup(ProjectRepository(appVault()), project, backup)));
  };
}

}  // namespace kivo
