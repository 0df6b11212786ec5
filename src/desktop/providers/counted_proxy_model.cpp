/*
 * Keeps a filtered list's row count observable by turning the proxy's own row, reset and layout
 * signals into countChanged, and reads a single row out as a map keyed by role name.
 */
#include "counted_proxy_model.h"

namespace kivo {

CountedProxyModel::CountedProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(this, signal, this, &CountedProxyModel::countChanged);
  }
  connect(this, &QAbstractItemModel::modelReset, this, &CountedProxyModel::countChanged);
  // A layout change may leave the count as it was; countChanged then only causes another reading.
  connect(this, &QAbstractItemModel::layoutChanged, this, &CountedProxyModel::countChanged);
}

QVariantMap CountedProxyModel::get(int row) const {
  QVariantMap roles;
  if (row < 0 || row >= rowCount()) return roles;
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.begin(); it != names.end(); ++it) {
    roles.insert(QString::fromUtf8(it.value()), data(index(row, 0), it.key()));
  }
  return roles;
}

}  // namespace kivo
