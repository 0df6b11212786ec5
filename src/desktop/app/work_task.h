#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/support/work_progress.h"

namespace kivo {

// The progress and the Cancel of one long piece of work, as the QML type
// `WorkTask`: a screen keeps one, hands it to a job (CommitJob, RollbackJob,
// CreateProjectJob, ImportJob) or to a bridge method that takes a task
// (integrity check, export), binds a progress bar to it and calls cancel()
// from its Cancel button.
//
// The worker reports into a shared state; the task reads it on the
// interface thread every 100 ms while the work runs, so that nothing on the
// worker touches this object, which may go before the work ends.
class WorkTask : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // What is being done, e.g. "Copying files"; empty before the first report.
  Q_PROPERTY(QString phase READ phase NOTIFY progressChanged)
  // Of the current phase, 0 to 1; -1 while nothing is known (an
  // indeterminate bar).
  Q_PROPERTY(double fraction READ fraction NOTIFY progressChanged)
  // "120/2,000 files · 4.1 MB/80.0 MB · about 12 s left"; empty before the
  // first report.
  Q_PROPERTY(QString detail READ detail NOTIFY progressChanged)
  // Whether cancel() was called since the work started.
  Q_PROPERTY(bool cancelling READ cancelling NOTIFY progressChanged)

 public:
  // What a worker holds while it runs: the WorkControl handed to the engine.
  class Run;

  explicit WorkTask(QObject* parent = nullptr);
  ~WorkTask() override;

  // Starts a run of `task` (which may be null: the run then reports nowhere
  // and cannot be cancelled) and returns what the work keeps until it ends.
  // Interface thread.
  static std::shared_ptr<const Run> start(WorkTask* task);

  QString phase() const { return phase_; }
  double fraction() const { return fraction_; }
  QString detail() const { return detail_; }
  bool cancelling() const { return cancelling_; }

  // Asks the running work to stop; it ends with "Cancelled; nothing was
  // changed." (or what it says it kept) at its next check.
  Q_INVOKABLE void cancel();

 signals:
  void progressChanged();

 private:
  struct Shared;
  void poll();

  std::shared_ptr<Shared> shared_;
  QTimer timer_;
  QString phase_;
  double fraction_ = -1;
  QString detail_;
  bool cancelling_ = false;
};

class WorkTask::Run {
 public:
  explicit Run(std::shared_ptr<Shared> shared);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  const WorkControl& control() const { return control_; }

 private:
  std::shared_ptr<Shared> shared_;
  WorkControl control_;
};

}  // namespace kivo
