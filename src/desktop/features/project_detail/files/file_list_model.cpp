/*
 * Lists file paths on a worker, from the working folder or from a stored version, and serves them
 * as a flat list. Both ways in go through request(), which first switches to the chosen list and
 * then starts the listing; finish() stores the result. `showsVersion_` links the two steps: it
 * picks the list on show and also where a result is stored.
 */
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
  const QString& path = shown().at(index.row());
  // The ignored set belongs to the working list and outlives a switch to a version, where the same
  // path must not be marked.
  if (role == IgnoredRole) return !showsVersion_ && ignoredFiles_.contains(path);
  if (role != PathRole && role != Qt::DisplayRole) return {};
  return path;
}

QHash<int, QByteArray> FileListModel::roleNames() const { return {{PathRole, "path"}, {IgnoredRole, "ignored"}}; }

void FileListModel::setShowIgnored(bool show) {
  // Changing the flag starts no listing; it counts from the next showWorkingFiles().
  if (show == showIgnored_) return;
  showIgnored_ = show;
  emit showIgnoredChanged();
}

QString FileListModel::pathAt(int row) const { return row >= 0 && row < count() ? shown().at(row) : QString(); }

void FileListModel::showWorkingFiles(const QString& workingFolder) {
  // The folder and the flag are copied into the callback, so the worker never reads the model's
  // own fields.
  request(false, [folder = std::filesystem::path(workingFolder.toStdString()), all = showIgnored_] {
    if (!all) return QVariantList{toQStrings(browseWorkingFiles(folder)), QStringList()};
    const WorkingFileListing listing = browseWorkingFilesWithIgnored(folder);
    return QVariantList{toQStrings(listing.paths), toQStrings(listing.ignored)};
  });
}

void FileListModel::showVersionFiles(const QString& projectId, const QString& version) {
  request(true, [id = projectId.toStdString(), version = version.toStdString()] {
    return QVariantList{toQStrings(browseVersionFiles(SnapshotSettings(appVault()), id, version)), QStringList()};
  });
}

void FileListModel::request(bool showsVersion, Listing listing) {
  // Switching before the listing starts shows the chosen list's earlier contents while the new
  // ones load.
  if (showsVersion != showsVersion_) replaceShown([&] { showsVersion_ = showsVersion; });
  const bool wasLoading = loading();
  // Made by QML, the model lists through its engine's Actions.
  if (!runner_) runner_ = Actions::of(qmlEngine(this));
  listing_.start(*runner_, [listing = std::move(listing)] { return QVariant(listing()); }, this,
                 [this](const QString& error, const QVariant& lists) {
                   // A failure is not reported: the list keeps what it had.
                   const QVariantList both = lists.toList();
                   // A listing hands over exactly two lists, the paths and the ignored ones. After
                   // an error the values read here are unused, as finish() gets false.
                   finish(error.isEmpty() && both.size() == 2, both.value(0).toStringList(),
                          both.value(1).toStringList());
                 });
  if (!wasLoading) emit loadingChanged();
}

void FileListModel::finish(bool ok, const QStringList& paths, const QStringList& ignored) {
  if (ok) {
    // Only the newest request's result arrives, so the flag still has the value that request set.
    if (showsVersion_) {
      replaceShown([&] { versionFiles_ = paths; });
    } else {
      replaceShown([&] {
        workingFiles_ = paths;
        ignoredFiles_ = QSet<QString>(ignored.begin(), ignored.end());
      });
      // Not on show here, so it needs no model reset. Emptied, it cannot show an earlier version's
      // paths when the next version is chosen.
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
  // Replacing 3 paths by 3 others resets the model but leaves the count unsignalled.
  if (count() != before) emit countChanged();
}

}  // namespace kivo
