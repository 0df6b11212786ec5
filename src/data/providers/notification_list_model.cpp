/*
 * Shows notifications to QML as a flat list. load merges a fresh set into the rows, data converts
 * one field on request, and keyOf gives each row the identity that both the merge and keyAt rely
 * on.
 */
#include "notification_list_model.h"

#include <string>

#include "data/providers/model_variants.h"
#include "data/providers/record_lists.h"

namespace kivo {
namespace {

// A changed message or date leaves the key as it was. The line breaks keep the parts apart:
// without them, project "p1" with title "2 late" and project "p12" with title " late" would both
// end in "p12 late".
std::string keyOf(const AppNotification& notification) {
  return std::string(name(notification.kind)) + '\n' + notification.projectId + '\n' + notification.title;
}

}  // namespace

NotificationListModel::NotificationListModel(QObject* parent) : CellListModel(parent) {}

int NotificationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const AppNotification& notification = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole: return toQString(name(notification.kind));
    case TitleRole: return toQString(notification.title);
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

void NotificationListModel::load(const QVariant& value) {
  // An invalid value leaves the present rows alone; an empty list is a valid value and is still
  // merged.
  if (!value.isValid()) return;
  merge(rows_, value.value<std::vector<AppNotification>>(), keyOf);
}

QString NotificationListModel::keyAt(int row) const { return toQString(keyOf(rows_[static_cast<std::size_t>(row)])); }

}  // namespace kivo
