/*
 * Filters and sorts the source by one table, ranks_, which rank() rebuilds whenever the source's
 * rows or the current version change. A row missing from the table is hidden, and the rest sort by
 * their place in it.
 */
#include "rollback_candidates_model.h"

#include <string>
#include <vector>

#include "core/support/errors.h"
#include "desktop/providers/version_list_model.h"
#include "domain/workflows/rollback.h"

namespace kivo {

// Turns sorting on; without a sort column the proxy would keep source order and ignore lessThan.
RollbackCandidatesModel::RollbackCandidatesModel(QObject* parent) : CountedProxyModel(parent) { sort(0); }

void RollbackCandidatesModel::setCurrentVersion(const QString& version) {
  if (version == currentVersion_) return;
  currentVersion_ = version;
  rank();
  emit currentVersionChanged();
}

void RollbackCandidatesModel::setSourceModel(QAbstractItemModel* source) {
  if (source == sourceModel()) return;
  // Otherwise the old source's signals would go on triggering rank().
  if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
  CountedProxyModel::setSourceModel(source);
  if (source) {
    // After the proxy's own handling of each change, which ranked with the old ranks.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
      connect(source, signal, this, &RollbackCandidatesModel::rank);
    }
    connect(source, &QAbstractItemModel::rowsMoved, this, &RollbackCandidatesModel::rank);
    connect(source, &QAbstractItemModel::dataChanged, this, &RollbackCandidatesModel::rank);
    connect(source, &QAbstractItemModel::modelReset, this, &RollbackCandidatesModel::rank);
  }
  rank();
}

bool RollbackCandidatesModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return ranks_.contains(sourceRow);
}

bool RollbackCandidatesModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return ranks_.value(left.row()) < ranks_.value(right.row());
}

void RollbackCandidatesModel::rank() {
  // Cleared first, so an invalid current version leaves the table empty.
  ranks_.clear();
  if (QAbstractItemModel* source = sourceModel()) {
    std::vector<std::string> versions;
    for (int row = 0; row < source->rowCount(); ++row) {
      versions.push_back(source->index(row, 0).data(VersionListModel::VersionRole).toString().toStdString());
    }
    try {
      int place = 0;
      for (std::size_t row : rollbackCandidatePositions(versions, currentVersion_.toStdString())) {
        // With rows 1.0.0, 1.0.1, 1.0.2 and current version 1.0.2, the positions are 1, 0, so row
        // 1 gets place 0 and row 0 place 1.
        ranks_.insert(static_cast<int>(row), place++);
      }
    } catch (const FormatError&) {
      // No valid current version: no candidates.
    }
  }
  // Needed even when the table is empty, so that rows shown before disappear.
  invalidate();
}

}  // namespace kivo
