/*
 * Presents notifications to QML and gives them a key built from their content. Titles pass through
 * the translation lookup, while messages and project names are shown as the engine wrote them.
 */
#include "notification_list_model.h"

#include <string>

#include "desktop/providers/model_variants.h"
#include "desktop/providers/record_lists.h"
#include "desktop/providers/engine_texts.h"

namespace kivo {

NotificationListModel::NotificationListModel(QObject* parent) : RecordListModel(parent) {}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
  const AppNotification* row = recordAt(index);
  if (!row) return {};
  const AppNotification& notification = *row;
  switch (role) {
    case KindRole: return toQString(name(notification.kind));
    case TitleRole: return engineText(notification.title);
    case MessageRole: return toQString(notification.message);
    case ProjectIdRole: return toQString(notification.projectId);
    case ProjectNameRole: return toQString(notification.projectName);
    case DateRole: return toDateText(notification.date);
    case IconRole: return toQString(notification.icon);
    default: return {};
  }
}

QHash<int, QByteArray> NotificationListModel::roleNames() const {
  return {{KindRole, "kind"},           {TitleRole, "title"},       {MessageRole, "message"},
          {ProjectIdRole, "projectId"}, {ProjectNameRole, "projectName"}, {DateRole, "date"},
          {IconRole, "icon"}};
}

// Kind, project and title together identify a notification, so a new message or date updates its
// row in place. The line breaks keep the parts apart: without them "ab" with "c" and "a" with "bc"
// would give the same key. The untranslated title is used, which keeps keys independent of the
// language.
std::string NotificationListModel::keyOf(const AppNotification& record) const {
  return std::string(name(record.kind)) + '\n' + record.projectId + '\n' + record.title;
}

}  // namespace kivo
