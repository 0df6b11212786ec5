#include "file_list_model.h"

#include <QQmlEngine>

#include <filesystem>
#include <utility>

#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/file_browser.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

FileListModel::FileListModel(Actions* runner, QObject* parent) : QAbstractListModel(parent), runner_(runner) {}

int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (role != PathRole && role != Qt::DisplayRole) return {};
  return shown().at(index.row());
}

QHash<int, QByteArray> FileListModel::roleNames() const { return {{PathRole, "path"}}; }

QString FileListModel::pathAt(int row) const { return row >= 0 && row < count() ? shown().at(row) : QString(); }

void FileListModel::showWorkingFiles(const QString& workingFolder) {
  request(false, [folder = std::filesystem::path(workingFolder.toStdString())] {
    return toQStrings(browseWorkingFiles(folder));
  });
}

void FileListModel::showVersionFiles(const QString& projectId, const QString& version) {
  request(true, [id = projectId.toStdString(), version = version.toStdString()] {
    return toQStrings(browseVersionFiles(SnapshotSettings(appVault()), id, version));
  });
}

void FileListModel::request(bool showsVersion, Listing listing) {
  if (showsVersion != showsVersion_) replaceShown([&] { showsVersion_ = showsVersion; });
  const bool wasLoading = loading();
  // Made by QML, the model lists through its engine's Actions.
  if (!runner_) runner_ = Actions::of(qmlEngine(this));
  listing_.start(*runner_, [listing = std::move(listing)] { return QVariant(listing()); }, this,
                 [this](const QString& error, const QVariant& paths) {
                   // A failure is not reported: the list keeps what it had.
                   finish(error.isEmpty(), paths.toStringList());
                 });
  if (!wasLoading) emit loadingChanged();
}

void FileListModel::finish(bool ok, const QStringList& paths) {
  if (ok) {
    if (showsVersion_) {
      replaceShown([&] { versionFiles_ = paths; });
    } else {
      replaceShown([&] { workingFiles_ = paths; });
      versionFiles_.clear();
    }
  }
  emit loadingChanged();
}

void FileListModel::replaceShown(const std::function<void()>& change) {
  const int before = count();
  beginResetModel();
  change();
  endResetModel();
  if (count() != before) emit countChanged();
}

}  // namespace kivo
