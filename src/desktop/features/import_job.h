#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "desktop/app/work_task.h"

namespace kivo {

class Actions;

// One import of an exported project archive, from the settings screen:
// start() imports `archivePath` and lists the project, reporting to `task`
// (which may cancel it; none when null). `workingFolder` (a path; empty for
// none) tracks that folder instead of the one the archive records;
// `adoptExistingFolder` tracks the recorded folder even when it holds files.
//
// It ends with `finished` and the imported project's id and name (also when
// an interrupted import of the same archive had already completed), with
// `folderChoiceNeeded` when the recorded folder holds files or cannot be
// used and neither choice was given (nothing was imported: the screen asks
// which folder to track, `canAdopt` saying whether the recorded one may be
// adopted, `message` the refusal's text), or with `failed` and the display
// text of any other failure; nothing is emitted once the job is gone.
//
// Made by QML: it runs through its engine's Actions; interface thread only;
// start it once.
class ImportJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString archivePath MEMBER archivePath_)
  Q_PROPERTY(QString workingFolder MEMBER workingFolder_)
  Q_PROPERTY(bool adoptExistingFolder MEMBER adoptExistingFolder_)
  Q_PROPERTY(kivo::WorkTask* task MEMBER task_)

 public:
  explicit ImportJob(QObject* parent = nullptr);

  Q_INVOKABLE void start();

 signals:
  void finished(const QString& id, const QString& name);
  void folderChoiceNeeded(const QString& folder, bool canAdopt, const QString& message);
  void failed(const QString& error);

 private:
  QString archivePath_;
  QString workingFolder_;
  bool adoptExistingFolder_ = false;
  QPointer<WorkTask> task_;
};

}  // namespace kivo
