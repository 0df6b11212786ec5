/*
 * Translates version records into values QML can show. The base class holds the rows and replaces
 * them when the cell reloads; data() picks one field by role, and roleNames() gives QML the name
 * for that role.
 */
#include "version_list_model.h"

#include "desktop/providers/model_variants.h"
#include "desktop/providers/record_lists.h"

namespace kivo {

VersionListModel::VersionListModel(QObject* parent) : RecordListModel(parent) {}

QVariant VersionListModel::data(const QModelIndex& index, int role) const {
  const VersionModel* row = recordAt(index);
  // An index that is invalid or belongs to another model gives an empty value instead of reading
  // past the rows.
  if (!row) return {};
  const VersionModel& version = *row;
  switch (role) {
    case VersionRole: return toQString(version.version);
    case MessageRole: return toQString(version.message);
    case CreatedAtRole: return toDateText(version.createdAt);
    case CompletedGoalIdsRole: return toQStrings(version.completedGoalIds);
    case TagsRole: return toQStrings(version.tags);
    case AuthorNoteRole: return textOrNull(version.authorNote);
    // The braces make the compiler refuse a count type that qint64 could not hold in full.
    case FileCountRole: return qint64{version.fileCount};
    case TotalSizeBytesRole: return qint64{version.totalSizeBytes};
    default: return {};
  }
}

// A new role needs an entry here as well as a case in data(): without the name QML cannot ask for
// it.
QHash<int, QByteArray> VersionListModel::roleNames() const {
  return {{VersionRole, "version"},     {MessageRole, "message"},
          {CreatedAtRole, "createdAt"}, {CompletedGoalIdsRole, "completedGoalIds"},
          {TagsRole, "tags"},           {AuthorNoteRole, "authorNote"},
          {FileCountRole, "fileCount"}, {TotalSizeBytesRole, "totalSizeBytes"}};
}

// A version whose message or tags changed keeps its key and so still counts as the same row after
// a reload.
std::string VersionListModel::keyOf(const VersionModel& record) const { return record.version; }

}  // namespace kivo
