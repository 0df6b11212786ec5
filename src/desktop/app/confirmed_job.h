#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "core/support/work_progress.h"
#include "desktop/app/work_task.h"
#include "desktop/providers/change_scope.h"
#include "desktop/providers/confirmation_value.h"

namespace kivo {

class Actions;

// One action of a screen that asks before it runs, from its preview to its
// end, so that the screen only presents the question, the progress and the
// outcome. Each action is a QML type derived from this one (PruneJob,
// RollbackJob, …) that says what to ask and what to run.
//
// start() works out the question on a worker (a look at the vault where its
// text needs one). With no question the action runs at once; otherwise
// `confirmationNeeded` asks, and answer(true, option) runs it, `option`
// the state of the question's check box (answer(false) ends the job,
// changing nothing). It ends with `refused` (working out the question
// failed, e.g. the rollback target is gone), `failed` (the run failed) or
// `finished` with the notice to show (empty when the screen shows nothing),
// each with the display text of the failure; nothing is emitted once the job
// is gone. The run reports its progress to `task`, which may cancel it
// (none when null).
//
// Made by QML: it runs through its engine's Actions (or the one given to
// setRunner); interface thread only; start it once.
class ConfirmedJob : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString projectId MEMBER projectId_)
  Q_PROPERTY(kivo::WorkTask* task MEMBER task_)

 public:
  Q_INVOKABLE void start();
  // The answer to `confirmationNeeded`; ignored at any other time.
  Q_INVOKABLE void answer(bool confirmed, bool option = false);

  // Runs through `runner` in place of the QML engine's Actions (for a job
  // made in C++); `runner` must outlive the job.
  void setRunner(Actions* runner) { runner_ = runner; }

 signals:
  void confirmationNeeded(const kivo::ConfirmationValue& question);
  void refused(const QString& error);
  void failed(const QString& error);
  void finished(const QString& notice);

 protected:
  explicit ConfirmedJob(QObject* parent);

  // Run on a worker: the question to ask, none to run at once; an exception
  // refuses the action.
  using Asking = std::function<std::optional<ConfirmationValue>()>;
  // Run on a worker once the action is confirmed: does it and returns the
  // notice; `option` is the answer's.
  using Running = std::function<QString(const WorkControl& control, bool option)>;

  // Called on the interface thread when the job starts, and when it runs;
  // each returns work that holds copies of what it needs, never the job.
  virtual Asking asking() const = 0;
  virtual Running running() const = 0;
  // What the run may change in the vault, so that the cells showing it
  // reload before `finished` or `failed`.
  virtual ChangeScope changes() const { return ChangeScope::project; }

  const QString& projectId() const { return projectId_; }

 private:
  Actions* runner();
  void run(bool option);

  QString projectId_;
  QPointer<WorkTask> task_;
  Actions* runner_ = nullptr;
  bool asking_ = false;  // confirmationNeeded was emitted and not answered yet
};

}  // namespace kivo
