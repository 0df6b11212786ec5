#include "vault_watcher.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "core/filesystem/vault_paths.h"

namespace kivo {
namespace {

// What to watch, of what exists: the nearest existing folder above the vault
// (for the vault's first creation, which may make its parents too), the vault, its index, the projects folder, and in each project
// its folder (records replaced by rename) and its record files themselves
// (the activity log is appended to; any record may be rewritten in place by
// hand or by another tool). Creates nothing.
QSet<QString> watchedPaths() {
  const QString vault = QString::fromStdString(VaultPaths::getVaultRoot().string());
  const QDir projects(vault + "/projects");
  QString above = QFileInfo(vault).path();
  while (!QFileInfo::exists(above) && QFileInfo(above).path() != above) above = QFileInfo(above).path();
  QSet<QString> paths{above, vault, vault + "/index.json", projects.path()};
  for (const QString& id : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    paths.insert(projects.filePath(id));
    for (const char* record : {"/meta.json", "/goals.json", "/notes.md", "/history.jsonl"}) {
      paths.insert(projects.filePath(id) + record);
    }
  }
  QSet<QString> existing;
  for (const QString& path : paths) {
    if (QFileInfo::exists(path)) existing.insert(path);
  }
  return existing;
}

}  // namespace

VaultWatcher::VaultWatcher(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(400);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &VaultWatcher::onEvent);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &VaultWatcher::onEvent);
  connect(&settle_, &QTimer::timeout, this, [this] {
    rewatch();
    if (!foreign_) return;
    foreign_ = false;
    emit changed();
  });
  rewatch();
}

void VaultWatcher::onEvent() {
  if (!sinceOwnWrite_.isValid() || sinceOwnWrite_.elapsed() > kOwnWriteEchoMs) foreign_ = true;
  settle_.start();
}

void VaultWatcher::ownWriteEnded() {
  sinceOwnWrite_.start();
  rewatch();
}

void VaultWatcher::rewatch() {
  const QSet<QString> wanted = watchedPaths();
  QStringList gone;
  for (const QString& path : watcher_.files() + watcher_.directories()) {
    if (!wanted.contains(path)) gone.append(path);
  }
  if (!gone.isEmpty()) watcher_.removePaths(gone);
  QStringList added;
  const QStringList watched = watcher_.files() + watcher_.directories();
  for (const QString& path : wanted) {
    if (!watched.contains(path)) added.append(path);
  }
  if (!added.isEmpty()) watcher_.addPaths(added);
}

}  // namespace kivo
