/*
 * Serves history entries to QML as a flat list of rows. A new value arrives through load, which
 * merges it into the rows by entry id; data then converts one field of a row each time a view asks
 * for a role.
 */
#include "history_list_model.h"

#include "core/support/json.h"
#include "data/providers/model_variants.h"
#include "data/providers/record_lists.h"

namespace kivo {

HistoryListModel::HistoryListModel(QObject* parent) : CellListModel(parent) {}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
  // Turns away an invalid index, one from another model, one with a parent and a row past the end,
  // so the lookup below needs no bounds check.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const HistoryEntry& entry = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case TypeRole: return toQString(name(entry.type));
    case TimestampRole: return toDateText(entry.timestamp);
    case MessageRole: return toQString(entry.message);
    case MetadataRole: return toVariant(*entry.metadata);
    default: return {};
  }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
  return {{TypeRole, "type"}, {TimestampRole, "timestamp"}, {MessageRole, "message"}, {MetadataRole, "metadata"}};
}

void HistoryListModel::load(const QVariant& value) {
  if (!value.isValid()) return;
  merge(rows_, value.value<std::vector<HistoryEntry>>(), [](const HistoryEntry& entry) { return entry.id; });
}

QString HistoryListModel::keyAt(int row) const { return toQString(rows_[static_cast<std::size_t>(row)].id); }

}  // namespace kivo
