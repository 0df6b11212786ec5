#pragma once

#include <QString>
#include <QVariant>

#include <string>
#include <vector>

#include "desktop/providers/cell_list_model.h"
#include "desktop/providers/record_lists.h"

namespace kivo {

// A CellListModel whose rows are the engine's records of type `Record` as the
// cell holds them (std::vector<Record>), matched across reloads by keyOf.
// Subclasses name the roles and read a row through recordAt.
//
// Interface thread only.
template <class Record>
class RecordListModel : public CellListModel {
 public:
  using CellListModel::CellListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

 protected:
  // What identifies a record across reloads (keys may repeat).
  virtual std::string keyOf(const Record& record) const = 0;

  // The record at a valid row of this model, else null.
  const Record* recordAt(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return nullptr;
    return &rows_[static_cast<std::size_t>(index.row())];
  }
  const std::vector<Record>& rows() const { return rows_; }

  void load(const QVariant& value) override {
    if (!value.isValid()) return;
    merge(rows_, value.value<std::vector<Record>>(), [this](const Record& record) { return keyOf(record); });
  }
  QString keyAt(int row) const override {
    return QString::fromStdString(keyOf(rows_[static_cast<std::size_t>(row)]));
  }

 private:
  std::vector<Record> rows_;
};

}  // namespace kivo
