#include "vault_watcher.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "core/filesystem/vault_paths.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

// What to watch, of what exists: the vault's parent (for the vault's first
// creation), the vault, its index, the projects folder, and in each project
// its folder and activity log. Creates nothing.
QSet<QString> watchedPaths() {
  const QString vault = QString::fromStdString(appVault().root().string());
  const QDir projects(vault + "/projects");
  QSet<QString> paths{QFileInfo(vault).path(), vault, vault + "/index.json", projects.path()};
  for (const QString& id : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    paths.insert(projects.filePath(id));
    paths.insert(projects.filePath(id) + "/history.jsonl");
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
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&settle_, &QTimer::timeout, this, [this] {
    rewatch();
    if (!sinceOwnWrite_.isValid() || sinceOwnWrite_.elapsed() > 1000) emit changed();
  });
  rewatch();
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
