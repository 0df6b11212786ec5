#include "core/platform/calendar_time.h"

namespace kivo {

// localtime_s refuses instants before 1970 and after 3000 (EINVAL).
bool localCalendarTime(std::time_t seconds, std::tm& parts) { return ::localtime_s(&parts, &seconds) == 0; }

}  // namespace kivo
