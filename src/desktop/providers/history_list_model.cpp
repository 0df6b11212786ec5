/*
 * Presents a project's history entries to QML, converting an entry's fields to role values when
 * the view reads them; loading and merging come from the base class.
 */
#include "history_list_model.h"

#include "core/support/json.h"
#include "desktop/providers/model_variants.h"
#include "desktop/providers/record_lists.h"

namespace kivo {

HistoryListModel::HistoryListModel(QObject* parent) : RecordListModel(parent) {}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
  const HistoryEntry* row = recordAt(index);
  if (!row) return {};
  const HistoryEntry& entry = *row;
  switch (role) {
    case TypeRole: return toQString(name(entry.type));
    case TimestampRole: return toDateText(entry.timestamp);
    case MessageRole: return toQString(entry.message);
    // Nested metadata is converted in full at each read of this role.
    case MetadataRole: return toVariant(*entry.metadata);
    default: return {};
  }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
  return {{TypeRole, "type"}, {TimestampRole, "timestamp"}, {MessageRole, "message"}, {MetadataRole, "metadata"}};
}

// The id, not the message or time, tells entries apart, since those may repeat.
std::string HistoryListModel::keyOf(const HistoryEntry& record) const { return record.id; }

}  // namespace kivo
