#pragma once

#include <vector>

#include "core/support/local_time.h"
#include "domain/workflows/notifications.h"

namespace kivo {

// Of `notifications`, those worth the desktop's attention while the window
// may be hidden: every overdue goal, and every upcoming goal due today or
// tomorrow (its due day at most 24 hours after today's midnight). Order kept.
// Pure.
std::vector<AppNotification> deadlineAlerts(const std::vector<AppNotification>& notifications, LocalDateTime now);

}  // namespace kivo
