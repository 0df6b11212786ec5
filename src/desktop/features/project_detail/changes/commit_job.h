#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "desktop/app/work_task.h"

namespace kivo {

class Actions;

// One commit of the commit dialog: start() scans the working folder again
// and commits the changes that are not excluded, reporting to `task` (which
// may cancel it; none when null). It ends with `finished` and the new
// version, `refused` when no selected change is left (nothing written; the
// text says so), or `failed` with the display text of any other failure
// ("A commit message is required." for a blank message, "Bad state: The
// current snapshot is unavailable. …"); nothing is emitted once the job is
// gone.
//
// Made by QML: it runs through its engine's Actions (or the one given to
// setRunner); interface thread only; start it once.
class CommitJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString projectId MEMBER projectId_)
  Q_PROPERTY(QString message MEMBER message_)
  // "patch", "minor" or "major"; anything else counts as "patch".
  Q_PROPERTY(QString bump MEMBER bump_)
  // The deselected changes, in the order deselected.
  Q_PROPERTY(QStringList excludedPaths MEMBER excludedPaths_)
  // Comma-separated.
  Q_PROPERTY(QString tags MEMBER tags_)
  Q_PROPERTY(QString authorNote MEMBER authorNote_)
  // Goal ids, in the order checked.
  Q_PROPERTY(QStringList goalsToComplete MEMBER goalsToComplete_)
  Q_PROPERTY(kivo::WorkTask* task MEMBER task_)

 public:
  explicit CommitJob(QObject* parent = nullptr);

  Q_INVOKABLE void start();

  // Runs through `runner` in place of the QML engine's Actions (for a job
  // made in C++); `runner` must outlive the job.
  void setRunner(Actions* runner) { runner_ = runner; }

 signals:
  void finished(const QString& version);
  void refused(const QString& error);
  void failed(const QString& error);

 private:
  QString projectId_;
  QString message_;
  QString bump_;
  QStringList excludedPaths_;
  QString tags_;
  QString authorNote_;
  QStringList goalsToComplete_;
  QPointer<WorkTask> task_;
  Actions* runner_ = nullptr;
};

}  // namespace kivo
