/*
 * Converts through localtime_r, whose null result on failure becomes false.
 */
#include "core/platform/calendar_time.h"

namespace kivo {

bool localCalendarTime(std::time_t seconds, std::tm& parts) { return ::localtime_r(&seconds, &parts) != nullptr; }

}  // namespace kivo
