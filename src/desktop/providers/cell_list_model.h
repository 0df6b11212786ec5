#pragma once

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desktop/providers/async_cell.h"

namespace kivo {

// A list model over a list cell of Providers: its rows are the records of the
// cell's value, and every new value is merged into them in place. Rows whose
// key is gone are removed, new ones inserted, moved ones moved, and rows that
// kept their key but changed report dataChanged, so a view keeps its scroll
// position, its current item and the delegates of unchanged rows.
//
// QML sets `cell` (for instance `Providers.goals(projectId)`); the model then
// watches it, which makes the cell load and reload as long as the model
// lives. Subclasses hold the rows and name the roles.
//
// Interface thread only.
class CellListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(kivo::AsyncCell* cell READ cell WRITE setCell NOTIFY cellChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit CellListModel(QObject* parent = nullptr);

  AsyncCell* cell() const { return cell_; }
  void setCell(AsyncCell* cell);
  int count() const { return rowCount(); }

  // The row's roles as a map (empty for a row out of range), for a view that
  // shows one record apart from the list, as a details panel does.
  Q_INVOKABLE QVariantMap get(int row) const;
  // The first row whose key is `key`, or -1.
  Q_INVOKABLE int indexOf(const QString& key) const;

 signals:
  void cellChanged();
  void countChanged();

 protected:
  // Takes the cell's value (invalid before its first load and after a
  // failure, which leave the rows as they are).
  virtual void load(const QVariant& value) = 0;
  virtual QString keyAt(int row) const = 0;

  // Turns `rows` into `next` by the fewest row signals, matching rows by
  // `keyOf` (a std::string; keys may repeat) and comparing matched ones with
  // operator==.
  template <class Record, class KeyOf>
  void merge(std::vector<Record>& rows, std::vector<Record> next, KeyOf keyOf);

 private:
  QPointer<AsyncCell> cell_;
  QMetaObject::Connection watch_;
};

template <class Record, class KeyOf>
void CellListModel::merge(std::vector<Record>& rows, std::vector<Record> next, KeyOf keyOf) {
  const int before = count();
  // Rows beyond what the new list holds of their key go, last first.
  std::unordered_map<std::string, int> wanted;
  for (const Record& record : next) ++wanted[keyOf(record)];
  std::vector<bool> keep(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) keep[i] = wanted[keyOf(rows[i])]-- > 0;
  for (int last = static_cast<int>(rows.size()) - 1; last >= 0; --last) {
    if (keep[static_cast<std::size_t>(last)]) continue;
    int first = last;
    while (first > 0 && !keep[static_cast<std::size_t>(first - 1)]) --first;
    beginRemoveRows({}, first, last);
    rows.erase(rows.begin() + first, rows.begin() + last + 1);
    endRemoveRows();
    last = first;
  }
  // Then, row by row, the new list's record is found further down and moved
  // up, or inserted; either way a changed record reports its change.
  for (std::size_t i = 0; i < next.size(); ++i) {
    const std::string key = keyOf(next[i]);
    const auto found = std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows.size())), rows.end(),
                                    [&](const Record& row) { return keyOf(row) == key; });
    const int at = static_cast<int>(i);
    if (found == rows.end()) {
      beginInsertRows({}, at, at);
      rows.insert(rows.begin() + at, std::move(next[i]));
      endInsertRows();
      continue;
    }
    const int from = static_cast<int>(found - rows.begin());
    if (from != at) {
      beginMoveRows({}, from, from, {}, at);
      std::rotate(rows.begin() + at, found, found + 1);
      endMoveRows();
    }
    if (!(rows[i] == next[i])) {
      rows[i] = std::move(next[i]);
      emit dataChanged(index(at), index(at));
    }
  }
  if (count() != before) emit countChanged();
}

}  // namespace kivo
