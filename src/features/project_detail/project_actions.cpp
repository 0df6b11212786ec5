/*
 * Connects the project screen to the engine. Short questions are answered directly by converting
 * Qt values to engine types and back, while work on the vault is handed to the runner as a closure
 * together with the script callback. The closures capture copies and shared pointers to the
 * repository and the version service, never this object, so they do not depend on its lifetime.
 * Several methods share their name with the engine function they call, and the kivo:: qualifier is
 * what reaches that function instead of the method.
 */
#include "project_actions.h"

#include <QDesktopServices>
#include <QQmlEngine>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/actions.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "data/models/semantic_version.h"
#include "data/providers/model_variants.h"
#include "data/repositories/project_repository.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/version_service.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/goal_labels.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/repair.h"
#include "domain/workflows/rollback.h"
#include "domain/workflows/version_diff.h"
#include "input_error_text.h"
#include "project_screen_texts.h"

namespace kivo {
namespace {

std::string text(const QString& value) { return value.toStdString(); }

QVariantMap toVariant(const Confirmation& confirmation) {
  return {{"title", toQString(confirmation.title)}, {"message", toQString(confirmation.message)}};
}

// A name that is not a known bump counts as a patch bump, so callers never have to handle an
// unknown one.
VersionBump bumpNamed(const QString& name) { return versionBumpFromName(text(name)).value_or(VersionBump::patch); }

}  // namespace

// Both services are held as shared pointers to const: every closure takes its own reference and
// none can change the object the others use.
ProjectActions::ProjectActions(Actions* runner, QObject* parent)
    : QObject(parent),
      runner_(runner),
      repository_(std::make_shared<const ProjectRepository>()),
      versions_(std::make_shared<const VersionService>()) {}

ProjectActions::~ProjectActions() = default;

// The runner belongs to the engine that asks for this object, so the engine has to be passed on
// here.
ProjectActions* ProjectActions::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new ProjectActions(Actions::of(qmlEngine));
}

// The count is raised to 0 before the cast, since -1 would otherwise become a huge unsigned number
// of files.
QString ProjectActions::changesBannerText(int changedFiles) const {
  return toQString(kivo::changesBannerText(static_cast<std::size_t>(std::max(changedFiles, 0))));
}

// A current version that does not parse gives an empty text instead of an error in the script.
QString ProjectActions::nextVersion(const QString& current, const QString& bump) const {
  try {
    return toQString(VersionService::nextVersion(text(current), bumpNamed(bump)).toString());
  } catch (const FormatError&) {
    return {};
  }
}

// Only the type and the priority are copied into the model; the other goal fields keep their
// defaults and cannot influence the result.
QString ProjectActions::bumpAfterCheckingGoal(const QString& bump, const QVariantMap& goal) const {
  GoalModel checked;
  checked.type = goalTypeFromName(text(goal.value("type").toString()));
  checked.priority = goalPriorityFromName(text(goal.value("priority").toString()));
  return toQString(name(kivo::bumpAfterCheckingGoal(bumpNamed(bump), checked)));
}

// Only the status is converted. The entries returned are the original maps in their original
// order, so the caller keeps every field.
QVariantList ProjectActions::activeGoals(const QVariantList& goals) const {
  QVariantList active;
  for (const QVariant& goal : goals) {
    GoalModel model;
    model.status = goalStatusFromName(text(goal.toMap().value("status").toString()));
    if (model.isActive()) active.append(goal);
  }
  return active;
}

QString ProjectActions::goalTypeLabel(const QString& type) const {
  return toQString(label(goalTypeFromName(text(type))));
}

QString ProjectActions::goalPriorityLabel(const QString& priority) const {
  return toQString(label(goalPriorityFromName(text(priority))));
}

// Runs the same check that commit repeats before it starts, so the editor and the commit agree on
// which messages are refused.
QString ProjectActions::commitMessageError(const QString& message) const {
  return inputErrorText([&] { checkCommitMessage({.message = text(message)}); });
}

QVariantList ProjectActions::rollbackCandidates(const QVariantList& versions, const QString& currentVersion) const {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(versions.size()));
  // One text is pushed per entry, even when the entry lacks a version, because the positions
  // computed below index into the original list.
  for (const QVariant& version : versions) texts.push_back(text(version.toMap().value("version").toString()));
  QVariantList candidates;
  try {
    for (std::size_t position : rollbackCandidatePositions(texts, text(currentVersion))) {
      candidates.append(versions[static_cast<qsizetype>(position)]);
    }
  } catch (const FormatError&) {
    // One version text that does not parse empties the whole result; no partial list is offered.
    return {};
  }
  return candidates;
}

QVariantMap ProjectActions::rollbackConfirmation(const QString& target) const {
  return toVariant(kivo::rollbackConfirmation(text(target)));
}

QVariantMap ProjectActions::cleanConfirmation() const { return toVariant(cleanWorkingTreeConfirmation()); }

// A negative selection count is treated as 0 before it becomes unsigned.
QVariantMap ProjectActions::pruneConfirmation(int selectedCount) const {
  return toVariant(pruneSelectedConfirmation(static_cast<std::size_t>(std::max(selectedCount, 0))));
}

QVariantMap ProjectActions::deleteConfirmation() const { return toVariant(deleteProjectConfirmation()); }

// Returned as a file URL, the form that exportProject turns back into a local path.
QUrl ProjectActions::proposedExportFile(const QString& projectName) const {
  const std::filesystem::path file = VaultPaths::homeDir() / proposedExportFileName(text(projectName));
  return QUrl::fromLocalFile(toQString(file.string()));
}

// Text that is not accepted as a whole number gives null, which the script can tell apart from the
// number 0.
QVariant ProjectActions::parseWholeNumber(const QString& value) const {
  const auto number = kivo::parseWholeNumber(text(value));
  return number ? QVariant(qint64{*number}) : nullVariant();
}

void ProjectActions::openFolder(const QString& path) const { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// Has two kinds of refusal. A bad message leaves the closure as an exception, while an InputError
// from the commit itself comes back as an ordinary result with the key filesError. A successful
// commit returns the key version instead, so the callback has to look at which key is present.
void ProjectActions::commit(const QVariantMap& project, const QVariantMap& request, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(project.value("id").toString()), request]() -> QVariant {
        const CommitRequest commit{
            .message = text(request.value("message").toString()),
            .bump = bumpNamed(request.value("bump").toString()),
            .excludedPaths = toStdStrings(request.value("excludedPaths").toStringList()),
            .tags = text(request.value("tags").toString()),
            .authorNote = text(request.value("authorNote").toString()),
            .goalsToComplete = toStdStrings(request.value("goalsToComplete").toStringList()),
        };
        // Must stay ahead of the try block: inside it, a refused message would be reported as a
        // problem with the file selection.
        checkCommitMessage(commit);
        try {
          const CommitResult result = commitChanges(*repository, *versions, id, commit);
          return QVariantMap{{"version", toQString(result.version.version)}};
        } catch (const InputError& error) {
          // The message was checked above: what is refused here is the selection.
          return QVariantMap{{"filesError", toQString(error.message())}};
        }
      },
      callback);
}

void ProjectActions::checkRollbackTarget(const QString& projectId, const QString& target, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId), target = text(target)] {
        return QVariant(toVariant(kivo::checkRollbackTarget(*repository, *versions, id, target)));
      },
      callback);
}

// The project map is converted inside the closure, so a map that cannot be read fails as part of
// the job and not in the calling script. The new version and the version count come from the
// project record that the rollback returns.
void ProjectActions::rollback(const QVariantMap& project, const QString& target, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, project, target = text(target)] {
        const RollbackResult result = kivo::rollback(*repository, *versions, projectFromVariant(project), target);
        return QVariant(QVariantMap{{"version", toQString(result.project.currentVersion)},
                                    {"versionCount", qint64{result.project.versionCount}}});
      },
      callback);
}

void ProjectActions::compareFileList(const QString& projectId, const QString& fromVersion, const QString& toVersion,
                                     const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId), from = text(fromVersion), to = text(toVersion)] {
        const auto first = versions->loadVersion(id, from);
        const auto second = versions->loadVersion(id, to);
        // Null means that at least one version has no record. An empty list means that both exist
        // but neither holds a file.
        if (!first || !second) return nullVariant();
        return QVariant(toQStrings(kivo::compareFileList(first->fileHashes, second->fileHashes)));
      },
      callback);
}

void ProjectActions::compareFile(const QString& projectId, const QString& fromVersion, const QString& toVersion,
                                 const QString& path, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId), from = text(fromVersion), to = text(toVersion), path = text(path)] {
        // Both records are checked before any copy is read. Without this, a version that does not
        // exist would look like one that merely lacks the file and would be shown with the line
        // for an absent file.
        if (!versions->loadVersion(id, from) || !versions->loadVersion(id, to)) return nullVariant();
        return QVariant(toQString(compareSnapshotFile(id, from, to, path)));
      },
      callback);
}

// The verdict travels beside the text, so the caller need not read it out of the summary wording.
void ProjectActions::integrityCheck(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId)] {
        const IntegrityReport report = versions->verifyIntegrity(id);
        return QVariant(QVariantMap{{"summary", toQString(integritySummary(report))}, {"valid", report.isValid()}});
      },
      callback);
}

// The summary tells what the repair did, and remaining describes the state found afterwards. An
// empty remaining text means that the check after the repair was valid.
void ProjectActions::repair(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, id = text(projectId)] {
        const RepairResult result = repairProject(*repository, *versions, id);
        const QString remaining = result.after.isValid() ? QString() : toQString(integritySummary(result.after));
        return QVariant(QVariantMap{{"summary", toQString(repairSummary(result.report))}, {"remaining", remaining}});
      },
      callback);
}

void ProjectActions::diskUsage(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [versions = versions_, id = text(projectId)] {
        return QVariant(toQString(diskUsageText(versions->calculateProjectUsage(id))));
      },
      callback);
}

// Returns an empty value: completion is the only news, and failures leave the closure as
// exceptions.
void ProjectActions::cleanWorkingTree(const QVariantMap& project, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, project] {
        kivo::cleanWorkingTree(*repository, *versions, projectFromVariant(project));
        return QVariant();
      },
      callback);
}

// A URL that is not a local file is not refused here; its full text is used as the path. The path
// is worked out before the closure is built because the same value serves as the export target and
// as the result shown to the user.
void ProjectActions::exportProject(const QString& projectId, const QUrl& destination, const QJSValue& callback) {
  const QString path = destination.isLocalFile() ? destination.toLocalFile() : destination.toString();
  runner_->run(
      [id = text(projectId), path] {
        ProjectToolsService().exportVaultProject(id, std::filesystem::path(text(path)));
        return QVariant(path);
      },
      callback);
}

void ProjectActions::listVersions(const QString& projectId, const QJSValue& callback) {
  runner_->run([versions = versions_, id = text(projectId)] { return QVariant(toVariantList(versions->listVersions(id))); },
               callback);
}

// The selection is copied into the closure as Qt strings and converted there, so later changes to
// the selection in the view do not affect what is deleted.
void ProjectActions::deleteVersions(const QVariantMap& project, const QStringList& selected,
                                    const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, project, selected] {
        deleteSelectedVersions(*repository, *versions, projectFromVariant(project), toStdStrings(selected));
        return QVariant();
      },
      callback);
}

// The number is passed on unchanged, with no clamping here, unlike the counts used for the
// confirmation texts.
void ProjectActions::keepNewestVersions(const QVariantMap& project, qint64 keep, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, project, keep] {
        kivo::keepNewestVersions(*repository, *versions, projectFromVariant(project), keep);
        return QVariant();
      },
      callback);
}

// As with keepNewestVersions, the number of days reaches the engine function as given.
void ProjectActions::pruneVersionsOlderThan(const QVariantMap& project, qint64 days, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, versions = versions_, project, days] {
        kivo::pruneVersionsOlderThan(*repository, *versions, projectFromVariant(project), days);
        return QVariant();
      },
      callback);
}

// Takes only the id and the repository, so it works without a readable project map.
void ProjectActions::deleteProject(const QString& projectId, const QJSValue& callback) {
  runner_->run(
      [repository = repository_, id = text(projectId)] {
        kivo::deleteProject(*repository, id);
        return QVariant();
      },
      callback);
}

}  // namespace kivo
