/*
 * Takes an action through up to two trips to a worker: start() computes the question, then run()
 * does the work, directly when there is no question or from answer() after a yes. asking_ is true
 * only between the question and its answer, so a second answer cannot run the work twice.
 */
#include "confirmed_job.h"

#include <QQmlEngine>

#include "desktop/app/actions.h"

namespace kivo {

ConfirmedJob::ConfirmedJob(QObject* parent) : QObject(parent) {}

Actions* ConfirmedJob::runner() { return runner_ ? runner_ : Actions::of(qmlEngine(this)); }

void ConfirmedJob::start() {
  runner()->run(
      [ask = asking()] {
        const std::optional<ConfirmationValue> question = ask();
        return question ? QVariant::fromValue(*question) : QVariant();
      },
      this, [this](const QString& error, const QVariant& question) {
        if (!error.isEmpty()) {
          emit refused(error);
        } else if (!question.isValid()) {
          run(false);
        } else {
          // Set before the signal, since a directly connected handler may call answer() from
          // inside the emit.
          asking_ = true;
          emit confirmationNeeded(question.value<ConfirmationValue>());
        }
      });
}

void ConfirmedJob::answer(bool confirmed, bool option) {
  if (!asking_) return;
  asking_ = false;
  if (confirmed) run(option);
}

void ConfirmedJob::run(bool option) {
  runner()->run(
      [work = running(), progress = WorkTask::start(task_), option] {
        return QVariant(work(progress->control(), option));
      },
      this,
      [this](const QString& error, const QVariant& notice) {
        if (error.isEmpty()) {
          emit finished(notice.toString());
        } else {
          emit failed(error);
        }
      },
      changes(), projectId_);
}

}  // namespace kivo
