#pragma once

#include <QObject>
#include <QTimer>

namespace kivo {

class Actions;
class Vault;

// While the app runs, keeps a checkpoint of every project with uncommitted
// work (takeCheckpoint) every `minutes`, on a worker; 0 stops it. A project
// that cannot be checkpointed now (busy, its folder gone) is tried again at
// the next tick.
//
// Interface thread only.
class CheckpointTimer : public QObject {
  Q_OBJECT

 public:
  // Both must outlive this object. Starts stopped.
  CheckpointTimer(Actions* actions, Vault& vault, QObject* parent = nullptr);

  void setInterval(int minutes);
  // Runs one round now (for the timer, and for tests).
  void checkpointAll();

 signals:
  // One round has ended with `taken` checkpoints.
  void finished(int taken);
  // Some projects of a round could not be checkpointed: "<name>: <why>",
  // a line each.
  void failed(const QString& message);

 private:
  Actions* actions_;
  Vault& vault_;
  QTimer timer_;
  bool running_ = false;  // a round is on a worker: the next tick waits for it
};

}  // namespace kivo
