#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "shared_change_summary.h"

namespace kivo {

// The changed files a commit offers, one checkable row each, sorted by path. The
// list shows the `summary` set last (the commit dialog follows the screen's
// scans); every row starts checked, and unchecking a row excludes its file
// from the commit.
//
// Roles: `path`, `changeLabel` ("Added", "Modified" or "Deleted"), `checked`.
//
// Interface thread only.
class ChangeListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // A ProjectWatchController's `summary`; setting it resets the list and keeps
  // the exclusions of the files it still lists. An empty value gives an
  // empty list.
  Q_PROPERTY(QVariant summary READ summary WRITE setSummary NOTIFY summaryChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role { PathRole = Qt::UserRole + 1, ChangeLabelRole, CheckedRole };

  explicit ChangeListModel(QObject* parent = nullptr);

  QVariant summary() const { return QVariant::fromValue(summary_); }
  void setSummary(const QVariant& summary);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Checks or unchecks row `row` (out-of-range rows are ignored).
  Q_INVOKABLE void setChecked(int row, bool checked);
  // Checks every row, or unchecks every row (in row order).
  Q_INVOKABLE void setAllChecked(bool checked);
  // The unchecked paths, in the order they were unchecked.
  Q_INVOKABLE QStringList excludedPaths() const;

 signals:
  void summaryChanged();
  void countChanged();

 private:
  SharedChangeSummary summary_;
  std::vector<FileChange> changes_;
  std::vector<std::string> excluded_;  // in unchecking order
  std::unordered_set<std::string> excludedSet_;
};

}  // namespace kivo
