#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "desktop/app/work_task.h"

namespace kivo {

class OffsiteCopies;

// The jobs of Settings' off-site copies, QML types like the project screen's
// jobs: inputs are properties, start() runs the work on a worker reporting
// to `task` (which may cancel it; none when null), and it ends with
// `finished(notice)` or `failed(error)`, the display text of the failure;
// nothing is emitted once the job is gone. Interface thread only; start once.

// Adds a remote (addRemote: an empty or missing repository is initialised)
// and keeps its password (OffsiteCopies::providePassword).
class AddRemoteJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name MEMBER name_)
  Q_PROPERTY(QString location MEMBER location_)
  Q_PROPERTY(QString password MEMBER password_)
  Q_PROPERTY(kivo::WorkTask* task MEMBER task_)

 public:
  explicit AddRemoteJob(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE void start();

 signals:
  void finished(const QString& notice);
  void failed(const QString& error);

 private:
  QString name_;
  QString location_;
  QString password_;
  QPointer<WorkTask> task_;
};

// Checks a remote's repository (checkRemote) with the password known for it;
// `passwordNeeded` when none is known or restic refuses it.
class CheckRemoteJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString remote MEMBER remote_)
  Q_PROPERTY(kivo::WorkTask* task MEMBER task_)

 public:
  explicit CheckRemoteJob(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE void start();

 signals:
  void finished(const QString& notice);
  void failed(const QString& error);
  void passwordNeeded(const QString& remote);

 private:
  QString remote_;
  QPointer<WorkTask> task_;
};

}  // namespace kivo
