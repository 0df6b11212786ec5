/*
 * Runs project creation on the engine's Actions and turns its outcome into one of two signals.
 */
#include "create_project_job.h"

#include <QQmlEngine>

#include "desktop/app/app_vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"

namespace kivo {

CreateProjectJob::CreateProjectJob(QObject* parent) : QObject(parent) {}

void CreateProjectJob::start() {
  Actions::of(qmlEngine(this))
      ->run(
          [form = form_, run = WorkTask::start(task_)] {
            // The form was copied and the run started on the interface thread, when the lambda was
            // built; the worker thus touches neither the job nor its task, only its own copies.
            const ProjectModel project = createProject(ProjectRepository(appVault()), SnapshotSettings(appVault()), form, run->control());
            return QVariant(toQString(project.id));
          },
          this,
          [this](const QString& error, const QVariant& projectId) {
            if (error.isEmpty()) {
              emit finished(projectId.toString());
            } else {
              emit failed(error);
            }
          },
          ChangeScope::projectList);
}

}  // namespace kivo
