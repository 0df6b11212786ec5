#pragma once

#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "desktop/providers/counted_proxy_model.h"

namespace kivo {

// The rollback targets among the rows of a VersionListModel (`sourceModel`):
// the versions lower than `currentVersion`, highest first, as
// rollbackCandidatePositions orders them; none while `currentVersion` is not
// a valid version.
//
// Interface thread only.
class RollbackCandidatesModel : public CountedProxyModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString currentVersion READ currentVersion WRITE setCurrentVersion NOTIFY currentVersionChanged)

 public:
  explicit RollbackCandidatesModel(QObject* parent = nullptr);

  QString currentVersion() const { return currentVersion_; }
  void setCurrentVersion(const QString& version);
  void setSourceModel(QAbstractItemModel* source) override;

 signals:
  void currentVersionChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  // Ranks the source's rows again and refilters.
  void rank();

  QString currentVersion_;
  QHash<int, int> ranks_;  // source row -> place among the candidates
};

}  // namespace kivo
