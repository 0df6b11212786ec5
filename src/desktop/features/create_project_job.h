#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "desktop/app/work_task.h"
#include "domain/workflows/create_project.h"

namespace kivo {

// One creation of a project from the create-project form: start()
// registers `location` as a project and takes its first snapshot, reporting
// to `task` (which may cancel it; none when null). The inputs are the
// form's texts as typed. It ends with `finished` and the new project's id,
// or `failed` with the display text of the failure (the form's first
// refusal, e.g. "Name is required", "Exception: Selected path does not
// exist.", the snapshot's errors); nothing is emitted once the job is gone.
//
// Made by QML: it runs through its engine's Actions; interface thread only;
// start it once.
class CreateProjectJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName)
  Q_PROPERTY(QString description READ description WRITE setDescription)
  Q_PROPERTY(QString location READ location WRITE setLocation)
  // "1.0.0" unless set.
  Q_PROPERTY(QString initialVersion READ initialVersion WRITE setInitialVersion)
  // Comma-separated.
  Q_PROPERTY(QString tags READ tags WRITE setTags)
  Q_PROPERTY(kivo::WorkTask* task MEMBER task_)

 public:
  explicit CreateProjectJob(QObject* parent = nullptr);

  QString name() const { return QString::fromStdString(form_.name); }
  void setName(const QString& name) { form_.name = name.toStdString(); }
  QString description() const { return QString::fromStdString(form_.description); }
  void setDescription(const QString& description) { form_.description = description.toStdString(); }
  QString location() const { return QString::fromStdString(form_.location); }
  void setLocation(const QString& location) { form_.location = location.toStdString(); }
  QString initialVersion() const { return QString::fromStdString(form_.initialVersion); }
  void setInitialVersion(const QString& version) { form_.initialVersion = version.toStdString(); }
  QString tags() const { return QString::fromStdString(form_.tags); }
  void setTags(const QString& tags) { form_.tags = tags.toStdString(); }

  Q_INVOKABLE void start();

 signals:
  void finished(const QString& projectId);
  void failed(const QString& error);

 private:
  NewProjectForm form_;
  QPointer<WorkTask> task_;
};

}  // namespace kivo
