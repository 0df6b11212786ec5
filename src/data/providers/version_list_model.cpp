/*
 * Presents version records to QML as a flat list of rows keyed by version number. load merges a
 * cell's value into the rows, which the other methods read, and roleNames ties each role to the
 * name a delegate uses.
 */
#include "version_list_model.h"

#include "data/providers/model_variants.h"
#include "data/providers/record_lists.h"

namespace kivo {

VersionListModel::VersionListModel(QObject* parent) : CellListModel(parent) {}

// Rows have no children: a valid parent gets 0, so a view does not find the whole list again under
// each row.
int VersionListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant VersionListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const VersionModel& version = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case VersionRole: return toQString(version.version);
    case MessageRole: return toQString(version.message);
    case CreatedAtRole: return toDateText(version.createdAt);
    case CompletedGoalIdsRole: return toQStrings(version.completedGoalIds);
    case TagsRole: return toQStrings(version.tags);
    case AuthorNoteRole: return textOrNull(version.authorNote);
    case FileCountRole: return qint64{version.fileCount};
    case TotalSizeBytesRole: return qint64{version.totalSizeBytes};
    // Roles not handled above, Qt::DisplayRole among them, give an invalid variant.
    default: return {};
  }
}

// Delegates bind to these strings, so renaming one breaks them without a compile error here. A
// role added to data needs an entry here too.
QHash<int, QByteArray> VersionListModel::roleNames() const {
  return {{VersionRole, "version"},     {MessageRole, "message"},
          {CreatedAtRole, "createdAt"}, {CompletedGoalIdsRole, "completedGoalIds"},
          {TagsRole, "tags"},           {AuthorNoteRole, "authorNote"},
          {FileCountRole, "fileCount"}, {TotalSizeBytesRole, "totalSizeBytes"}};
}

void VersionListModel::load(const QVariant& value) {
  if (!value.isValid()) return;
  merge(rows_, value.value<std::vector<VersionModel>>(), [](const VersionModel& version) { return version.version; });
}

// Must give the same key as the lambda in load. The row has to lie between 0 and rowCount() - 1,
// as it is not checked here.
QString VersionListModel::keyAt(int row) const { return toQString(rows_[static_cast<std::size_t>(row)].version); }

}  // namespace kivo
