#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "core/filesystem/file_walk.h"

namespace kivo {

// Tells when the vault may have changed behind this app's back (kivo-cli, a
// second window): watches the index, the projects folder, each project's
// folder (its records are replaced by rename, which changes the folder) and
// each project's record files (the activity log is appended in place, and
// any record may be rewritten in place by another tool). When the vault has
// been quiet for 400 ms after a burst of events, changed() fires if the
// record files' status (inode, size, times) or the set of projects differs
// from what was last seen. Caches and locks live in folders that are not
// watched, so reading the vault never sets it off.
//
// Folders of the vault made later (the first project, the vault itself) are
// watched from the next rewatch(), which a burst also runs. This app's own
// writes are seen when they end (ownWriteEnded()): their cells reload
// already, so their events change nothing seen and are not announced, while
// another writer's change, however soon after, is.
//
// Interface thread only.
class VaultWatcher : public QObject {
  Q_OBJECT

 public:
  explicit VaultWatcher(QObject* parent = nullptr);

  // Watches what the vault holds now.
  void rewatch();
  // This app has just written to the vault: watches what it may have added
  // and takes what it wrote as seen.
  void ownWriteEnded();

 signals:
  void changed();

 private:
  QFileSystemWatcher watcher_;
  QTimer settle_;
  // The watched paths with the status of the files among them, as last seen.
  QHash<QString, FileStat> seen_;

  // Watches `wanted` and nothing else.
  void watchOnly(const QSet<QString>& wanted);
};

}  // namespace kivo
