#include "desktop/app/checkpoint_timer.h"

#include <chrono>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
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
  if (timer_.isActive() && timer_.intervalAsDuration() == interval) return;
  timer_.start(interval);
}

void CheckpointTimer::checkpointAll() {
  if (running_) return;
  running_ = true;
  Vault& vault = vault_;
  actions_->run(
      [&vault] {
        const ProjectRepository repository(vault);
        int taken = 0;
        for (const ProjectModel& project : repository.loadAllProjects()) {
          if (!project.hasUncommittedChanges) continue;
          try {
            if (takeCheckpoint(repository, project.id, vault.now()).taken) ++taken;
          } catch (const std::exception&) {
            // Tried again at the next tick; the other projects still get theirs.
          }
        }
        return QVariant(taken);
      },
      this, [this](const QString&, const QVariant& taken) {
        running_ = false;
        emit finished(taken.toInt());
      });
}

}  // namespace kivo
