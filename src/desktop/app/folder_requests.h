#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace kivo {

class Actions;

// Folders handed to the app from outside — `kivo FOLDER`, a later start that
// passed its arguments on, a folder dropped on the window — as the QML
// singleton `FolderRequests`. open() looks for the project that tracks the
// folder (its working folder or a folder inside it) on a worker and reports
// which: the root screen opens that project, or offers to create one for the
// folder.
//
// Interface thread only. One instance per QML engine, owned by the engine.
class FolderRequests : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // `actions` runs the lookups and must outlive this object.
  explicit FolderRequests(Actions* actions, QObject* parent = nullptr);
  static FolderRequests* create(QQmlEngine* qmlEngine, QJSEngine* engine);
  // The `FolderRequests` singleton of `qmlEngine`.
  static FolderRequests* of(QQmlEngine* qmlEngine);

  // Looks up the project for the folder `path`; answers with exactly one of
  // the signals below.
  Q_INVOKABLE void open(const QString& path);
  // The local folder `url` names, or "" when it names no folder (a drop of
  // files or of a web address is not accepted).
  Q_INVOKABLE QString folderOf(const QUrl& url) const;

 signals:
  void projectFound(const QString& projectId);
  void folderUntracked(const QString& folder);
  void failed(const QString& message);

 private:
  Actions* actions_;
};

}  // namespace kivo
