/*
 * Resolves a folder to a project: open() makes the path absolute, a worker searches the projects,
 * and the callback turns error, match or no match into one signal. folderOf() is a separate
 * synchronous check that turns a URL into a path for a caller to use.
 */
#include "desktop/app/folder_requests.h"

#include <QFileInfo>
#include <QQmlEngine>

#include "desktop/app/app_vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/workflows/registered_folder.h"

namespace kivo {

FolderRequests::FolderRequests(Actions* actions, QObject* parent) : QObject(parent), actions_(actions) {}

FolderRequests* FolderRequests::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new FolderRequests(Actions::of(qmlEngine));
}

FolderRequests* FolderRequests::of(QQmlEngine* qmlEngine) {
  return qmlEngine->singletonInstance<FolderRequests*>(qmlTypeId("Kivo", 1, 0, "FolderRequests"));
}

void FolderRequests::open(const QString& path) {
  // Resolved before the worker starts, against the current directory: in /home/a, "work" becomes
  // /home/a/work. folderUntracked reports this absolute form too.
  const QString folder = QFileInfo(path).absoluteFilePath();
  actions_->run(
      [folder] {
        const auto project = projectTrackingFolder(ProjectRepository(appVault()), folder.toStdString());
        // An invalid QVariant means no project was found, which keeps that case apart from an
        // error.
        return project ? QVariant(toQString(project->id)) : QVariant();
      },
      this, [this, folder](const QString& error, const QVariant& projectId) {
        if (!error.isEmpty()) {
          emit failed(error);
        } else if (projectId.isValid()) {
          emit projectFound(projectId.toString());
        } else {
          emit folderUntracked(folder);
        }
      });
}

QString FolderRequests::folderOf(const QUrl& url) const {
  if (!url.isLocalFile()) return {};
  const QFileInfo info(url.toLocalFile());
  // isDir() is also false for a path that does not exist.
  return info.isDir() ? info.absoluteFilePath() : QString();
}

}  // namespace kivo
