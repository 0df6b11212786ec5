/*
 * Lists the files of a change summary as checkable rows and remembers which ones are left out. The
 * unchecked paths are held twice: a vector keeps the order for excludedPaths(), and a set answers
 * data() quickly for each row. Every method that changes one must change the other. Exclusions are
 * kept by path and not by row, so they survive a new summary that moves the rows.
 */
#include "change_list_model.h"

#include <QCoreApplication>
#include <algorithm>

#include "desktop/providers/model_variants.h"

namespace kivo {
namespace {

QString changeLabel(FileChangeType type) {
  switch (type) {
    case FileChangeType::added: return QCoreApplication::translate("ChangeListModel", "Added");
    case FileChangeType::modified: return QCoreApplication::translate("ChangeListModel", "Modified");
    case FileChangeType::deleted: return QCoreApplication::translate("ChangeListModel", "Deleted");
  }
  return {};
}

}  // namespace

ChangeListModel::ChangeListModel(QObject* parent) : QAbstractListModel(parent) {}

void ChangeListModel::setSummary(const QVariant& summary) {
  const int before = rowCount();
  beginResetModel();
  summary_ = summary.value<SharedChangeSummary>();
  changes_ = summary_ ? summary_->all() : std::vector<FileChange>{};
  // The binary search below relies on this order as well as the rows.
  std::sort(changes_.begin(), changes_.end(),
            [](const FileChange& a, const FileChange& b) { return a.path < b.path; });
  // Drops the exclusions of files no longer listed, keeping the order of the rest. With "a" and
  // "b" unchecked and a new summary of "b" and "c", only "b" stays unchecked; should "a" come back
  // later, it starts checked.
  std::erase_if(excluded_, [this](const std::string& path) {
    const auto at = std::lower_bound(changes_.begin(), changes_.end(), path,
                                     [](const FileChange& change, const std::string& p) { return change.path < p; });
    const bool listed = at != changes_.end() && at->path == path;
    if (!listed) excludedSet_.erase(path);
    return !listed;
  });
  endResetModel();
  emit summaryChanged();
  if (rowCount() != before) emit countChanged();
}

int ChangeListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(changes_.size());
}

QVariant ChangeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FileChange& change = changes_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case PathRole: return toQString(change.path);
    case ChangeLabelRole: return changeLabel(change.type);
    case CheckedRole: return !excludedSet_.count(change.path);
    default: return {};
  }
}

QHash<int, QByteArray> ChangeListModel::roleNames() const {
  return {{PathRole, "path"}, {ChangeLabelRole, "changeLabel"}, {CheckedRole, "checked"}};
}

void ChangeListModel::setChecked(int row, bool checked) {
  if (row < 0 || row >= rowCount()) return;
  const std::string& path = changes_[static_cast<std::size_t>(row)].path;
  // Stops a repeated call from adding a path twice, and guarantees that the find below hits when a
  // row is checked again.
  if (checked == !excludedSet_.count(path)) return;
  if (checked) {
    excludedSet_.erase(path);
    excluded_.erase(std::find(excluded_.begin(), excluded_.end(), path));
  } else {
    excludedSet_.insert(path);
    excluded_.push_back(path);
  }
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {CheckedRole});
}

void ChangeListModel::setAllChecked(bool checked) {
  excluded_.clear();
  excludedSet_.clear();
  if (!checked) {
    for (const FileChange& change : changes_) {
      // The insert result keeps the vector free of duplicates, should a path occur twice in the
      // list.
      if (excludedSet_.insert(change.path).second) excluded_.push_back(change.path);
    }
  }
  // An empty list has no first or last row to name in the signal.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CheckedRole});
}

QStringList ChangeListModel::excludedPaths() const { return toQStrings(excluded_); }

}  // namespace kivo
