#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "desktop/app/work_task.h"

class QJSEngine;
class QQmlEngine;

namespace kivo {

class Actions;

// The workflows of the workspace screens (create project, settings), as the
// QML singleton `WorkspaceActions`. The asynchronous ones run through
// Actions::run and report to a callback `function(error, result)` on the
// interface thread, `error` being the display text of the failure or "".
//
// Interface thread only. One instance per QML engine, owned by the engine.
class WorkspaceActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // `actions` runs the workflows and must outlive this object.
  explicit WorkspaceActions(Actions* actions, QObject* parent = nullptr);
  static WorkspaceActions* create(QQmlEngine* qmlEngine, QJSEngine* engine);

  // The create-project form's refused fields as {field: message} ("name",
  // "location", "initialVersion"); empty when the form may be submitted.
  // `form` holds the texts name, description, location, initialVersion and
  // tags. Synchronous and pure.
  Q_INVOKABLE QVariantMap validateNewProject(const QVariantMap& form) const;

  // The project name proposed for a chosen folder (its last path piece).
  Q_INVOKABLE QString suggestedProjectName(const QString& folderPath) const;

  // The file-system path of a dialog's `url`, or "" when it names no local file.
  Q_INVOKABLE QString localPath(const QUrl& url) const;

  // Measures every file below the vault; the result is the size in readable
  // form ("12.4 MB"). Fails with the file system's error.
  Q_INVOKABLE void measureVaultUsage(const QJSValue& callback);

 private:
  Actions* actions_;
};

}  // namespace kivo
