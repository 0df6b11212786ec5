#pragma once

#include <QSortFilterProxyModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kivo {

// A sort-filter proxy that tells QML how many rows pass (`count`), for the
// empty states of filtered lists, and hands out one row's roles (`get`).
//
// Interface thread only.
class CountedProxyModel : public QSortFilterProxyModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit CountedProxyModel(QObject* parent = nullptr);

  int count() const { return rowCount(); }

  // The row's roles as a map (empty for a row out of range).
  Q_INVOKABLE QVariantMap get(int row) const;

 signals:
  void countChanged();
};

}  // namespace kivo
