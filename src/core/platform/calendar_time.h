#pragma once

#include <ctime>

namespace kivo {

// The local calendar parts of `seconds` since the epoch in the machine's time
// zone; false when the system cannot express that instant locally.
bool localCalendarTime(std::time_t seconds, std::tm& parts);

}  // namespace kivo
