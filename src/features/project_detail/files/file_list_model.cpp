/*
 * Lists the files of a working folder or of a stored version on a pool thread and shows the result
 * on the interface thread. Both public show methods go through request, which numbers each
 * listing, and finish, which accepts only the newest number. Changes to the visible rows go
 * through replaceShown so that views see a model reset.
 */
#include "file_list_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <filesystem>
#include <utility>

#include "data/providers/model_variants.h"
#include "domain/services/version_service.h"
#include "domain/workflows/file_browser.h"

namespace kivo {
namespace {

QStringList toList(const std::vector<std::string>& paths) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(paths.size()));
  for (const std::string& path : paths) list.append(toQString(path));
  return list;
}

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

// A flat list: a valid parent is a row, and rows have no children.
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
    return toList(browseWorkingFiles(folder));
  });
}

void FileListModel::showVersionFiles(const QString& projectId, const QString& version) {
  request(true, [id = projectId.toStdString(), version = version.toStdString()] {
    return toList(browseVersionFiles(VersionService(), id, version));
  });
}

void FileListModel::request(bool showsVersion, Listing listing) {
  // Switching between the two kinds changes the visible list at once, before the new listing has
  // finished. Choosing another version while a version is shown keeps the old rows until the
  // result arrives.
  if (showsVersion != showsVersion_) replaceShown([&] { showsVersion_ = showsVersion; });
  // Requests are not cancelled, so an older one may finish last. With tickets 1 and 2 issued, a
  // result carrying 1 is dropped whenever it arrives.
  const std::uint64_t ticket = ++newest_;
  if (!loading_) {
    loading_ = true;
    emit loadingChanged();
  }
  QThreadPool::globalInstance()->start([self = QPointer<FileListModel>(this), ticket, listing = std::move(listing)] {
    bool ok = false;
    QStringList paths;
    try {
      paths = listing();
      ok = true;
    } catch (const std::exception&) {
      // Not reported: the list keeps what it had.
    }
    // The guard is read on the interface thread, where the model is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, ticket, ok, paths = std::move(paths)] {
          if (self) self->finish(ticket, ok, paths);
        },
        Qt::QueuedConnection);
  });
}

void FileListModel::finish(std::uint64_t ticket, bool ok, const QStringList& paths) {
  // Returning before loading_ is cleared keeps the loading state on for the listing still under
  // way.
  if (ticket != newest_) return;  // a later choice is being listed; its result decides
  loading_ = false;
  if (ok) {
    if (showsVersion_) {
      replaceShown([&] { versionFiles_ = paths; });
    } else {
      replaceShown([&] { workingFiles_ = paths; });
      // Dropped so that a later switch to a version does not start with the files of an earlier
      // one.
      versionFiles_.clear();
    }
  }
  emit loadingChanged();
}

// The change has to run between the begin and end calls, because views must not read rows while
// they are being swapped. The count signal is sent after the reset, and only when the number
// differs.
void FileListModel::replaceShown(const std::function<void()>& change) {
  const int before = count();
  beginResetModel();
  change();
  endResetModel();
  if (count() != before) emit countChanged();
}

}  // namespace kivo
