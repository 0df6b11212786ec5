#pragma once

#include <QtQml/qqmlregistration.h>

#include <vector>

#include "desktop/providers/record_list_model.h"
#include "domain/workflows/notifications.h"

namespace kivo {

// The derived notifications (the notifications cell), most urgent and newest
// first, as QML's list of notifications. Roles: kind (stored name), title,
// message, projectId, projectName, date (ISO text) and icon. A notification
// has no id of its own: rows are keyed by kind, project and title, so a
// notification whose message or date changed is updated in place.
//
// Interface thread only.
class NotificationListModel : public RecordListModel<AppNotification> {
  Q_OBJECT
  QML_ELEMENT

 public:
  enum Role {
    KindRole = Qt::UserRole + 1,
    TitleRole,
    MessageRole,
    ProjectIdRole,
    ProjectNameRole,
    DateRole,
    IconRole,
  };

  explicit NotificationListModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 protected:
  std::string keyOf(const AppNotification& record) const override;

};

}  // namespace kivo
