/*
 * Supplies the starting folders for file dialogs and remembers, in memory only, where the last
 * export went.
 */
#include "dialog_folders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace kivo {

namespace {

QUrl standardFolder(QStandardPaths::StandardLocation location) {
  return QUrl::fromLocalFile(QStandardPaths::writableLocation(location));
}

}  // namespace

DialogFolders::DialogFolders(QObject* parent)
    : QObject(parent), exportFolder_(standardFolder(QStandardPaths::DocumentsLocation)) {}

QUrl DialogFolders::home() const { return standardFolder(QStandardPaths::HomeLocation); }

void DialogFolders::rememberExport(const QUrl& file) {
  // A URL that is not a local file has no folder to reopen, so the earlier one stays; an unchanged
  // folder emits no signal.
  if (!file.isLocalFile()) return;
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
  if (folder == exportFolder_) return;
  exportFolder_ = folder;
  emit exportFolderChanged();
}

}  // namespace kivo
