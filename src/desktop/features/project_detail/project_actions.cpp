#include "project_actions.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "data/models/semantic_version.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/next_version.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/loss_preview.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/prune_input.h"
#include "domain/workflows/repair.h"
#include "domain/workflows/restore_files.h"
#include "domain/workflows/rollback.h"
#include "input_error_text.h"
#include "project_screen_texts.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

std::string text(const QString& value) { return value.toStdString(); }

VersionBump bumpNamed(const QString& name) { return versionBumpFromName(text(name)).value_or(VersionBump::patch); }

// The project a maintenance workflow works on: they read the stored record
// under the project's lock, so the id is all they need.
ProjectModel projectNamed(const std::string& id) {
  ProjectModel project;
  project.id = id;
  return project;
}

constexpr ChangeScope kProject = ChangeScope::project;

}  // namespace

ProjectActions::ProjectActions(Actions* runner, QObject* parent)
    : QObject(parent),
      runner_(runner),
      repository_(std::make_shared<const ProjectRepository>(appVault())),
      versions_(std::make_shared<const SnapshotSettings>(appVault())) {}

ProjectActions::~ProjectActions() = default;

ProjectActions* ProjectActions::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new ProjectActions(Actions::of(qmlEngine));
}

QString ProjectActions::changesBannerText(int changedFiles) const {
  return toQString(kivo::changesBannerText(static_cast<std::size_t>(std::max(changedFiles, 0))));
}

QString ProjectActions::nextVersion(const QString& current, const QString& bump) const {
  try {
    return toQString(kivo::nextVersion(text(current), bumpNamed(bump)).toString());
  } catch (const FormatError&) {
    return {};
  }
}

QString ProjectActions::bumpAfterCheckingGoal(const QString& bump, const QString& type, const QString& priority) const {
  GoalModel checked;
  checked.type = goalTypeFromName(text(type));
  checked.priority = goalPriorityFromName(text(priority));
  return toQString(name(kivo::bumpAfterCheckingGoal(bumpNamed(bump), checked)));
}

QString ProjectActions::commitMessageError(const QString& message) const {
  return inputErrorText([&] { checkCommitMessage({.message = text(message)}); });
}

ConfirmationValue ProjectActions::cleanConfirmation() const {
  return ConfirmationValue::of(cleanWorkingTreeConfirmation());
}

void ProjectActions::deleteConfirmation(const QString& projectId, const QJSValue& callback) const {
  runner_->run(
      [id = text(projectId)] {
        const std::size_t backups = countBackups(appVault(), id);
        return QVariant::fromValue(
            ConfirmationValue::of(deleteProjectConfirmation(backups), toQString(deleteBackupsChoice(backups))));
      },
      callback);
}

QUrl ProjectActions::proposedExportFile(const QString& projectName) const {
  const std::filesystem::path file = Vault::homeDir() / proposedExportFileName(text(projectName));
  return QUrl::fromLocalFile(toQString(file.string()));
}

QVariantMap ProjectActions::parseCountAboveZero(const QString& value) const {
  try {
    return {{"value", qint64{kivo::parseCountAboveZero(text(value))}}};
  } catch (const InputError& error) {
    return {{"error", QString::fromStdString(error.what())}};
  }
}

void ProjectActions::openFolder(const QString& path) const { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void ProjectActions::commit(const QString& projectId, const QVariantMap& request, WorkTask* task,
                            const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId), request,
       run = WorkTask::start(task)]() -> QVariant {
        const CommitRequest commit{
            .message = text(request.value("message").toString()),
            .bump = bumpNamed(request.value("bump").toString()),
            .excludedPaths = toStdStrings(request.value("excludedPaths").toStringList()),
            .tags = text(request.value("tags").toString()),
            .authorNote = text(request.value("authorNote").toString()),
            .goalsToComplete = toStdStrings(request.value("goalsToComplete").toStringList()),
        };
        checkCommitMessage(commit);
        try {
          const CommitResult result = commitChanges(*repository, *versions, id, commit, {}, run->control());
          return QVariantMap{{"version", toQString(result.version.version)}};
        } catch (const InputError& error) {
          // The message was checked above: what is refused here is the selection.
          return QVariantMap{{"filesError", toQString(error.message())}};
        }
      },
      callback, kProject, projectId);
}

void ProjectActions::previewRollback(const QString& projectId, const QString& target, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId), target = text(target)] {
        const RollbackPreview preview = kivo::previewRollback(*repository, *versions, projectNamed(id), target);
        return QVariant::fromValue(ConfirmationValue::of(rollbackConfirmation(preview)));
      },
      callback);
}

void ProjectActions::rollback(const QString& projectId, const QString& target, WorkTask* task,
                              const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId), target = text(target),
       run = WorkTask::start(task)] {
        const ProjectModel project = kivo::checkRollbackTarget(*repository, *versions, id, target);
        RollbackResult result =
            kivo::rollback(*repository, *versions, project, target, run->control(), DiscardedRemoval::byCaller);
        // The discarded snapshots are already out of sight; removing them
        // (about as long as the rest of the rollback) need not keep the
        // window waiting.
        QThreadPool::globalInstance()->start(
            [discarded = std::move(result.discarded)] { removeDiscardedVersions(discarded); });
        return QVariant(QVariantMap{{"version", toQString(result.project.currentVersion)},
                                    {"versionCount", qint64{result.project.versionCount}}});
      },
      callback, kProject, projectId);
}

ConfirmationValue ProjectActions::restoreFilesConfirmation(int workingFilesChanged, const QString& version) const {
  return ConfirmationValue::of(
      kivo::restoreFilesConfirmation(static_cast<std::size_t>(std::max(workingFilesChanged, 0)), text(version)));
}

void ProjectActions::restoreFiles(const QString& projectId, const QString& version, const QStringList& paths,
                                  const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId), version = text(version),
       paths = toStdStrings(paths)] {
        const RestoreFilesResult result = kivo::restoreFiles(*repository, *versions, projectNamed(id), version, paths);
        const std::string message = restoredFilesMessage(result.restored.size(), result.version);
        const std::optional<std::string> notice = backupNotice(result.backup, result.meanwhile);
        return QVariant(QVariantMap{{"message", toQString(message)},
                                    {"backup", result.backup ? toQString(backupId(*result.backup)) : QString()},
                                    {"notice", toQString(message + "." + (notice ? " " + *notice : ""))}});
      },
      callback, kProject, projectId);
}

void ProjectActions::integrityCheck(const QString& projectId, WorkTask* task, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId), run = WorkTask::start(task)] {
        const IntegrityReport report = SnapshotIntegrity(*versions).verifyIntegrity(id, run->control());
        return QVariant(QVariantMap{{"summary", toQString(integritySummary(report))}, {"valid", report.isValid()}});
      },
      callback);
}

void ProjectActions::repair(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId)] {
        const RepairResult result = repairProject(*repository, *versions, id);
        const QString remaining = result.after.isValid() ? QString() : toQString(integritySummary(result.after));
        return QVariant(QVariantMap{{"summary", toQString(repairSummary(result.report))}, {"remaining", remaining}});
      },
      callback, kProject, projectId);
}

void ProjectActions::diskUsage(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId)] {
        return QVariant(toQString(diskUsageText(VersionCatalogue(*versions).calculateProjectUsage(id))));
      },
      callback);
}

void ProjectActions::cleanWorkingTree(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId)] {
        const CleanResult result = kivo::cleanWorkingTree(*repository, *versions, projectNamed(id));
        const std::optional<std::string> notice = backupNotice(result.backup, result.meanwhile);
        return QVariant(toQString("Working tree restored." + (notice ? " " + *notice : "")));
      },
      callback, kProject, projectId);
}

void ProjectActions::listBackups(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [id = text(projectId)] {
        QVariantList rows;
        for (const BackupSummary& backup : kivo::listBackups(appVault(), id)) {
          rows.append(QVariantMap{{"id", toQString(backup.id)},
                                  {"createdAt", dateOrNull(backup.createdAt)},
                                  {"baseVersion", toQString(backup.baseVersion)},
                                  {"added", qint64(backup.added)},
                                  {"modified", qint64(backup.modified)},
                                  {"deleted", qint64(backup.deleted)},
                                  {"problem", toQString(backup.problem.value_or(""))}});
        }
        return QVariant(rows);
      },
      callback);
}

void ProjectActions::restoreBackup(const QString& projectId, const QString& backupId, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, id = text(projectId), backup = text(backupId)] {
        const BackupRestoreResult result = kivo::restoreBackup(*repository, projectNamed(id), backup);
        const std::optional<std::string> notice = backupNotice(result.backup, result.meanwhile);
        return QVariant(toQString(result.entry.message + "." + (notice ? " " + *notice : "")));
      },
      callback, kProject, projectId);
}

void ProjectActions::deleteBackup(const QString& projectId, const QString& backupId, const QJSValue& callback) {
  runner_->run(
      [id = text(projectId), backup = text(backupId)] {
        kivo::deleteBackup(appVault(), id, backup);
        return QVariant();
      },
      callback);
}

void ProjectActions::exportProject(const QString& projectId, const QUrl& destination, WorkTask* task,
                                   const QJSValue& callback) {
  const QString path = destination.isLocalFile() ? destination.toLocalFile() : destination.toString();
  runner_->run(
      [id = text(projectId), path, run = WorkTask::start(task)] {
        ProjectToolsService(appVault()).exportVaultProject(id, std::filesystem::path(text(path)), run->control());
        return QVariant(path);
      },
      callback);
}

void ProjectActions::listVersions(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId)] {
        return QVariant(toVariantList(VersionCatalogue(*versions).listVersions(id)));
      },
      callback);
}

void ProjectActions::keepNewestVersions(const QString& projectId, qint64 keep, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId), keep] {
        kivo::keepNewestVersions(*repository, *versions, projectNamed(id), keep);
        return QVariant();
      },
      callback, kProject, projectId);
}

void ProjectActions::deleteProject(const QString& projectId, bool deleteBackups, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, id = text(projectId), deleteBackups] {
        const auto kept =
            kivo::deleteProject(*repository, id, deleteBackups ? BackupsOnDelete::remove : BackupsOnDelete::keep);
        return QVariant(kept ? toQString("Project deleted. Its backups were kept in " + kept->string() + ".")
                             : QStringLiteral("Project deleted."));
      },
      callback, ChangeScope::projectList);
}

}  // namespace kivo
