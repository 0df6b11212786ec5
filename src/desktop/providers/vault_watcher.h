#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace kivo {

// Tells when the vault may have changed behind this app's back (kivo-cli, a
// second window): watches the index, the projects folder, each project's
// folder (its records are replaced by rename, which changes the folder) and
// each activity log (appended in place). changed() fires once per burst of
// events, when the vault has been quiet for 400 ms. Caches and locks live in
// folders that are not watched, so reading the vault never sets it off.
//
// Parts of the vault made later (the first project, the vault itself) are
// watched from the next rewatch(), which a burst also runs. A burst that
// ends within a second of this app's own write (ownWriteEnded()) is taken
// for that write, whose cells are reloaded already, and not announced.
//
// Interface thread only.
class VaultWatcher : public QObject {
  Q_OBJECT

 public:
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
};

}  // namespace kivo
