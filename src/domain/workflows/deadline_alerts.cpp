/*
 * Narrows a notification list to the entries worth a desktop alert, measuring nearness from the
 * start of today rather than from the current time.
 */
#include "domain/workflows/deadline_alerts.h"

#include <chrono>

namespace kivo {

std::vector<AppNotification> deadlineAlerts(const std::vector<AppNotification>& notifications, LocalDateTime now) {
  // At 15:00 on the 3rd this is 00:00 on the 4th, and a date equal to it still passes.
  const LocalDateTime tomorrow = now.startOfDay() + std::chrono::hours(24);
  std::vector<AppNotification> alerts;
  for (const AppNotification& notification : notifications) {
    const bool dueSoon = notification.kind == NotificationKind::upcoming && notification.date <= tomorrow;
    if (notification.kind == NotificationKind::overdue || dueSoon) alerts.push_back(notification);
  }
  return alerts;
}

}  // namespace kivo
