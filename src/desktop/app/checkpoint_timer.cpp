/*
 * Turns timer ticks into checkpoint rounds: the loop over the projects runs through Actions on a
 * worker, and its callback reports the outcome as signals. running_ spans both halves, set before
 * the work is handed over and cleared first in the callback, so rounds never overlap. One
 * project's failure is collected as text, while a failure outside the inner try ends the whole
 * round with a single error.
 */
#include "desktop/app/checkpoint_timer.h"

#include <chrono>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "core/support/errors.h"
#include "domain/workflows/checkpoints.h"

namespace kivo {

CheckpointTimer::CheckpointTimer(Actions* actions, Vault& vault, QObject* parent)
    : QObject(parent), actions_(actions), vault_(vault) {
  connect(&timer_, &QTimer::timeout, this, &CheckpointTimer::checkpointAll);
}

void CheckpointTimer::setInterval(int minutes) {
  if (minutes <= 0) {
    timer_.stop();
    return;
  }
  const auto interval = std::chrono::minutes(minutes);
  // Starting a running QTimer begins its countdown anew, so setting the same interval again must
  // not postpone the next tick.
  if (timer_.isActive() && timer_.intervalAsDuration() == interval) return;
  timer_.start(interval);
}

void CheckpointTimer::checkpointAll() {
  // A tick that falls within a round is dropped, not queued.
  if (running_) return;
  running_ = true;
  Vault& vault = vault_;
  actions_->run(
      [&vault] {
        const ProjectRepository repository(vault);
        int taken = 0;
        QStringList failures;
        for (const ProjectModel& project : repository.loadAllProjects()) {
          if (!project.hasUncommittedChanges) continue;
          try {
            if (takeCheckpoint(repository, project.id, vault.now()).taken) ++taken;
          } catch (const std::exception& error) {
            // Tried again at the next tick; the other projects still get theirs.
            failures << QString::fromStdString(project.name + ": " + displayText(error));
          }
        }
        return QVariant(QVariantMap{{"taken", taken}, {"failures", failures}});
      },
      this, [this](const QString& error, const QVariant& result) {
        running_ = false;
        const QStringList failures = error.isEmpty() ? result.toMap().value("failures").toStringList() : QStringList{error};
        if (!failures.isEmpty()) emit failed(failures.join(QLatin1Char('\n')));
        // Emitted even for a round that failed, and always after failed, so a listener can take it
        // as the end.
        emit finished(result.toMap().value("taken").toInt());
      });
}

}  // namespace kivo
