/*
 * Runs one archive import through the engine's Actions and sorts its outcome into three signals.
 * The worker returns a map for an imported project and a different map when a folder must be
 * chosen; the callback on the interface thread tells them apart by key.
 */
#include "import_job.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <filesystem>
#include <optional>

#include "desktop/app/app_vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/workflows/import_project.h"

namespace kivo {
namespace {

// The project's id and its listed name (the id when its record cannot be read).
QVariantMap imported(const ProjectRepository& repository, const std::string& id) {
  const std::optional<ProjectModel> project = repository.loadProject(id);
  return {{"id", toQString(id)}, {"name", toQString(project ? project->name : id)}};
}

}  // namespace

ImportJob::ImportJob(QObject* parent) : QObject(parent) {}

void ImportJob::start() {
  ImportOptions chosen{.adoptExistingFolder = adoptExistingFolder_};
  // An empty path leaves the option unset, which means no folder was chosen, rather than passing
  // on an empty path as a choice.
  if (!workingFolder_.isEmpty()) chosen.workingFolder = workingFolder_.toStdString();
  Actions::of(qmlEngine(this))
      ->run(
          [archive = std::filesystem::path(archivePath_.toStdString()), chosen,
           run = WorkTask::start(task_)]() mutable -> QVariant {
            // Assigning to the captured options is why the lambda is mutable. The control belongs
            // to `run`, which the same lambda keeps alive.
            chosen.control = run->control();
            const ProjectRepository repository{appVault()};
            try {
              return imported(repository, importProject(repository, archive, chosen));
            } catch (const AlreadyImportedError& done) {
              // An interrupted import of this archive completed: the project is listed now.
              return imported(repository, done.id());
            } catch (const FolderChoiceNeededError& refusal) {
              // This refusal is returned as a value, not rethrown, because a plain error text
              // could not carry the folder and the adopt flag to the screen. Other exceptions
              // leave the lambda.
              return QVariantMap{{"folderInUse", toQString(refusal.folder().string())},
                                 {"canAdopt", refusal.canAdopt()},
                                 {"message", toQString(refusal.message())}};
            }
          },
          this,
          [this](const QString& error, const QVariant& result) {
            const QVariantMap outcome = result.toMap();
            // The error is tested first, so the map is consulted only for work that returned
            // normally.
            if (!error.isEmpty()) {
              emit failed(error);
            } else if (outcome.contains("folderInUse")) {
              emit folderChoiceNeeded(outcome.value("folderInUse").toString(), outcome.value("canAdopt").toBool(),
                                      outcome.value("message").toString());
            } else {
              emit finished(outcome.value("id").toString(), outcome.value("name").toString());
            }
          },
          ChangeScope::projectList);
}

}  // namespace kivo
