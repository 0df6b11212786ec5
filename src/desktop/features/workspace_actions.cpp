#include "workspace_actions.h"

#include <QQmlEngine>

#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/disk_usage.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/create_project.h"
#include "domain/workflows/import_project.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

NewProjectForm formFrom(const QVariantMap& form) {
  const auto text = [&](const char* key) { return form.value(key).toString().toStdString(); };
  return {.name = text("name"),
          .description = text("description"),
          .location = text("location"),
          .initialVersion = form.contains("initialVersion") ? text("initialVersion") : NewProjectForm{}.initialVersion,
          .tags = text("tags")};
}

}  // namespace

WorkspaceActions::WorkspaceActions(Actions* actions, QObject* parent) : QObject(parent), actions_(actions) {}

WorkspaceActions* WorkspaceActions::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new WorkspaceActions(Actions::of(qmlEngine));
}

QVariantMap WorkspaceActions::validateNewProject(const QVariantMap& form) const {
  QVariantMap refused;
  for (const FormFieldError& error : kivo::validateNewProject(formFrom(form))) {
    refused.insert(toQString(error.field), toQString(error.message));
  }
  return refused;
}

QString WorkspaceActions::suggestedProjectName(const QString& folderPath) const {
  return toQString(kivo::suggestedProjectName(folderPath.toStdString()));
}

QString WorkspaceActions::localPath(const QUrl& url) const { return url.isLocalFile() ? url.toLocalFile() : QString(); }

void WorkspaceActions::createProject(const QVariantMap& form, WorkTask* task, const QJSValue& callback) {
  actions_->run(
      [form = formFrom(form), run = WorkTask::start(task)] {
        const ProjectModel project =
            kivo::createProject(ProjectRepository(appVault()), SnapshotSettings(appVault()), form, run->control());
        return QVariant(toQString(project.id));
      },
      callback, ChangeScope::projectList);
}

void WorkspaceActions::importProject(const QString& archivePath, const QVariantMap& options, WorkTask* task,
                                     const QJSValue& callback) {
  ImportOptions chosen{.adoptExistingFolder = options.value("adoptExistingFolder").toBool()};
  if (const QString folder = options.value("workingFolder").toString(); !folder.isEmpty()) {
    chosen.workingFolder = folder.toStdString();
  }
  actions_->run(
      [archive = std::filesystem::path(archivePath.toStdString()), chosen, run = WorkTask::start(task)]() mutable {
        chosen.control = run->control();
        try {
          const ProjectRepository repository{appVault()};
          const std::string id = kivo::importProject(repository, archive, chosen);
          const std::optional<ProjectModel> project = repository.loadProject(id);
          return QVariant(QVariantMap{{"id", toQString(id)}, {"name", toQString(project ? project->name : id)}});
        } catch (const AlreadyImportedError& done) {
          // An interrupted import of this archive completed: the project is listed now.
          const std::optional<ProjectModel> project = ProjectRepository(appVault()).loadProject(done.id());
          return QVariant(
              QVariantMap{{"id", toQString(done.id())}, {"name", toQString(project ? project->name : done.id())}});
        } catch (const FolderChoiceNeededError& refusal) {
          return QVariant(QVariantMap{{"folderInUse", toQString(refusal.folder().string())},
                                      {"canAdopt", refusal.canAdopt()},
                                      {"message", toQString(refusal.message())}});
        }
      },
      callback, ChangeScope::projectList);
}

void WorkspaceActions::measureVaultUsage(const QJSValue& callback) {
  actions_->run(
      [] {
        const DiskUsage usage{.bytes = static_cast<std::int64_t>(ProjectRepository(appVault()).calculateVaultUsage())};
        return QVariant(toQString(usage.readable()));
      },
      callback);
}

}  // namespace kivo
