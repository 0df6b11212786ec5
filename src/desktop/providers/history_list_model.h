#pragma once

#include <QtQml/qqmlregistration.h>

#include <vector>

#include "data/models/history_model.h"
#include "desktop/providers/record_list_model.h"

namespace kivo {

// The history of a project (a history cell: the newest 200 entries, newest
// first), as QML's list of activity. Roles: type (stored name), timestamp
// (ISO text), message and metadata (a map). Rows are keyed by entry id, so a
// new entry is one inserted row at the top.
//
// Interface thread only.
class HistoryListModel : public RecordListModel<HistoryEntry> {
  Q_OBJECT
  QML_ELEMENT

 public:
  enum Role { TypeRole = Qt::UserRole + 1, TimestampRole, MessageRole, MetadataRole };

  explicit HistoryListModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 protected:
  std::string keyOf(const HistoryEntry& record) const override;

};

}  // namespace kivo
