#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "desktop/providers/counted_proxy_model.h"

namespace kivo {

// The goals tab's view of a GoalListModel (`sourceModel`): the goals whose
// lower-case title contains the lower-case `search` (taken as typed), and
// whose type, priority and status equal `type`, `priority` and `status`
// (stored names; empty for any), in list order. With `unfinishedOnly`, only
// goals neither completed nor cancelled pass (the goals a commit may
// complete).
//
// Interface thread only.
class GoalFilterModel : public CountedProxyModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
  Q_PROPERTY(QString priority READ priority WRITE setPriority NOTIFY priorityChanged)
  Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
  Q_PROPERTY(bool unfinishedOnly READ unfinishedOnly WRITE setUnfinishedOnly NOTIFY unfinishedOnlyChanged)

 public:
  explicit GoalFilterModel(QObject* parent = nullptr);

  QString search() const { return search_; }
  void setSearch(const QString& search);
  QString type() const { return type_; }
  void setType(const QString& type);
  QString priority() const { return priority_; }
  void setPriority(const QString& priority);
  QString status() const { return status_; }
  void setStatus(const QString& status);
  bool unfinishedOnly() const { return unfinishedOnly_; }
  void setUnfinishedOnly(bool unfinishedOnly);

 signals:
  void searchChanged();
  void typeChanged();
  void priorityChanged();
  void statusChanged();
  void unfinishedOnlyChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  // Sets `field` to `value` and refilters when it differs.
  bool update(QString& field, const QString& value);

  QString search_;
  QString type_;
  QString priority_;
  QString status_;
  bool unfinishedOnly_ = false;
};

}  // namespace kivo
