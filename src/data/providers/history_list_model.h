#pragma once

#include <QtQml/qqmlregistration.h>

#include <vector>

#include "data/models/history_model.h"
#include "data/providers/cell_list_model.h"

namespace kivo {

// The history of a project (a history cell: the newest 200 entries, newest
// first), as QML's list of activity. Roles: type (stored name), timestamp
// (ISO text), message and metadata (a map). Rows are keyed by entry id, so a
// new entry is one inserted row at the top.
//
// Interface thread only.
class HistoryListModel : public CellListModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  enum Role { TypeRole = Qt::UserRole + 1, TimestampRole, MessageRole, MetadataRole };

  explicit HistoryListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 protected:
  void load(const QVariant& value) override;
  QString keyAt(int row) const override;

 private:
  std::vector<HistoryEntry> rows_;
};

}  // namespace kivo
