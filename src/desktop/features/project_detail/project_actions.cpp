/*
 * Answers the project screen's calls from QML and converts between Qt values and the
 * standard-library types of the domain code. The short methods compute their answer directly,
 * while the vault workflows are packed into a lambda and handed to the runner together with the
 * QML callback. Each lambda holds its own copies of the ids and of the shared repository or
 * snapshot settings it needs, so the work does not read this object's members. What the lambda
 * returns becomes the callback's result. Repair also passes a change scope and the project id,
 * which tell the runner what was altered.
 */
#include "project_actions.h"

#include <QDesktopServices>
#include <QQmlEngine>

#include <algorithm>
#include <filesystem>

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
#include "domain/workflows/maintenance.h"
#include "domain/workflows/prune_input.h"
#include "domain/workflows/repair.h"
#include "backup_value.h"
#include "input_error_text.h"
#include "integrity_outcome.h"
#include "project_screen_texts.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

std::string text(const QString& value) { return value.toStdString(); }

// An unknown name counts as a patch increment, so an unexpected string from QML gives the smallest
// step instead of an error.
VersionBump bumpNamed(const QString& name) { return versionBumpFromName(text(name)).value_or(VersionBump::patch); }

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

// A negative count is raised to 0 before the cast: -1 converted straight to std::size_t would wrap
// to a huge number and appear in the banner.
QString ProjectActions::changesBannerText(int changedFiles) const {
  return toQString(kivo::changesBannerText(static_cast<std::size_t>(std::max(changedFiles, 0))));
}

// Only a FormatError becomes empty text; an unknown `bump` does not fail, because bumpNamed falls
// back to patch. The kivo:: prefix is required, since the member of the same name hides the free
// function here.
QString ProjectActions::nextVersion(const QString& current, const QString& bump) const {
  try {
    return toQString(kivo::nextVersion(text(current), bumpNamed(bump)).toString());
  } catch (const FormatError&) {
    return {};
  }
}

// The domain rule takes a whole goal, so one is filled with just the two fields it is given here;
// the others keep their defaults.
QString ProjectActions::bumpAfterCheckingGoal(const QString& bump, const QString& type, const QString& priority) const {
  GoalModel checked;
  checked.type = goalTypeFromName(text(type));
  checked.priority = goalPriorityFromName(text(priority));
  return toQString(name(kivo::bumpAfterCheckingGoal(bumpNamed(bump), checked)));
}

QString ProjectActions::commitMessageError(const QString& message) const {
  return inputErrorText([&] { checkCommitMessage({.message = text(message)}); });
}

QUrl ProjectActions::proposedExportFile(const QString& projectName) const {
  const std::filesystem::path file = Vault::homeDir() / proposedExportFileName(text(projectName));
  return QUrl::fromLocalFile(toQString(file.string()));
}

// The map holds exactly one of the two keys, so the caller can tell success from refusal by which
// one is present.
QVariantMap ProjectActions::parseCountAboveZero(const QString& value) const {
  try {
    return {{"value", qint64{kivo::parseCountAboveZero(text(value))}}};
  } catch (const InputError& error) {
    return {{"error", QString::fromStdString(error.what())}};
  }
}

void ProjectActions::openFolder(const QString& path) const { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// WorkTask::start is evaluated in the capture list, on the calling thread and before the work is
// handed over. The started run then travels with the lambda, which passes its control to the
// check.
void ProjectActions::integrityCheck(const QString& projectId, WorkTask* task, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId), run = WorkTask::start(task)] {
        const IntegrityReport report = SnapshotIntegrity(*versions).verifyIntegrity(id, run->control());
        return QVariant::fromValue(IntegrityOutcome{toQString(integritySummary(report)), report.isValid()});
      },
      callback);
}

void ProjectActions::repair(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId)] {
        const RepairResult result = repairProject(*repository, *versions, id);
        // The summary is taken from the state after the repair, and only when that state is still
        // invalid, so empty text means nothing is left to report.
        const QString remaining = result.after.isValid() ? QString() : toQString(integritySummary(result.after));
        return QVariant::fromValue(RepairOutcome{toQString(repairSummary(result.report)), remaining});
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

void ProjectActions::listBackups(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [id = text(projectId)] {
        QVariantList rows;
        for (const BackupSummary& backup : kivo::listBackups(appVault(), id)) {
          rows.append(QVariant::fromValue(BackupValue::of(backup)));
        }
        return QVariant(rows);
      },
      callback);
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
        return QVariant(toVariantList(VersionCatalogue(*versions).listVersionSummaries(id)));
      },
      callback);
}

}  // namespace kivo
