#include "vault_watcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/filesystem/vault_paths.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

// What to watch, of what exists: the nearest existing folder above the vault
// (for the vault's first creation, which may make its parents too), the vault, its index, the projects folder, and in each project
// its folder (records replaced by rename) and its record files themselves
// (the activity log is appended to; any record may be rewritten in place by
// hand or by another tool). Creates nothing.
QSet<QString> watchedPaths() {
  const QString vault = QString::fromStdString(appVault().root().string());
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

// The status of each path's file (a folder counts by its presence alone:
// its entries' records tell what changed in it).
QHash<QString, FileStat> statusOf(const QSet<QString>& paths) {
  QHash<QString, FileStat> status;
  for (const QString& path : paths) {
    EntryStatus info;
    const bool file = statusAt(pathFromText(QFile::encodeName(path).toStdString()), info) && info.isRegular();
    status.insert(path, file ? fileStatOf(info) : FileStat{});
  }
  return status;
}

}  // namespace

VaultWatcher::VaultWatcher(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(400);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&settle_, &QTimer::timeout, this, [this] {
    const QSet<QString> wanted = watchedPaths();
    watchOnly(wanted);
    QHash<QString, FileStat> now = statusOf(wanted);
    if (now == seen_) return;
    seen_ = std::move(now);
    emit changed();
  });
  rewatch();
  seen_ = statusOf(watchedPaths());
}

void VaultWatcher::ownWriteEnded() {
  const QSet<QString> wanted = watchedPaths();
  watchOnly(wanted);
  seen_ = statusOf(wanted);
}

void VaultWatcher::rewatch() { watchOnly(watchedPaths()); }

void VaultWatcher::watchOnly(const QSet<QString>& wanted) {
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
