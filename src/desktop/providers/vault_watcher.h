#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace kivo {

// Tells when the vault may have changed behind this app's back (kivo-cli, a
// second window): watches the index, the projects folder, each project's
// folder (its records are replaced by rename, which changes the folder) and
// each project's record files (the activity log is appended in place, and
// any record may be rewritten in place by another tool). changed() fires once per burst of
// events, when the vault has been quiet for 400 ms. Caches and locks live in
// folders that are not watched, so reading the vault never sets it off.
//
// Parts of the vault made later (the first project, the vault itself) are
// watched from the next rewatch(), which a burst also runs. Events that
// arrive within kOwnWriteEchoMs after this app's own write ended
// (ownWriteEnded()) are taken for that write's echo, whose cells are
// reloaded already; a burst announces itself when any other event came. So
// another writer is never missed for longer than that short echo, while an
// echo delivered late only costs one extra reload.
//
// Interface thread only.
class VaultWatcher : public QObject {
  Q_OBJECT

 public:
  // How long after this app's own write its events are still its echo.
  static constexpr int kOwnWriteEchoMs = 100;

  explicit VaultWatcher(QObject* parent = nullptr);

  // Watches what the vault holds now.
  void rewatch();
  // This app has just written to the vault: watches what it may have added.
  void ownWriteEnded();

 signals:
  void changed();

 private:
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QElapsedTimer sinceOwnWrite_;
  // The running burst holds an event that is not this app's echo.
  bool foreign_ = false;

  void onEvent();
};

}  // namespace kivo
