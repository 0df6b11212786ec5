/*
 * Ties a list model to the cell it shows: values the cell reports go to the subclass's load, and
 * single-row lookups go through the subclass's roles and keys.
 */
#include "cell_list_model.h"

namespace kivo {

CellListModel::CellListModel(QObject* parent) : QAbstractListModel(parent) {}

void CellListModel::setCell(AsyncCell* cell) {
  if (cell == cell_) return;
  // Without this the former cell would go on loading its values into these rows.
  disconnect(watch_);
  cell_ = cell;
  if (cell_) {
    watch_ = connect(cell_, &AsyncCell::valueChanged, this, [this] { load(cell_->value()); });
    // The value the cell already holds brings no signal, so it is loaded here.
    load(cell_->value());
  }
  emit cellChanged();
}

QVariantMap CellListModel::get(int row) const {
  QVariantMap roles;
  if (row < 0 || row >= rowCount()) return roles;
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.begin(); it != names.end(); ++it) {
    roles.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
  }
  return roles;
}

int CellListModel::indexOf(const QString& key) const {
  for (int row = 0; row < rowCount(); ++row) {
    if (keyAt(row) == key) return row;
  }
  return -1;
}

}  // namespace kivo
