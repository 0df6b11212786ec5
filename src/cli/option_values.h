#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/support/local_time.h"
#include "data/models/goal_model.h"
#include "data/models/semantic_version.h"

namespace kivo::cli {

// Readers of option values. Each fails with UsageError naming the option and
// what it accepts.

// A whole decimal number above 0 ("5"); not "0", "-3", "abc" or "5x".
std::int64_t parsePositiveNumber(std::string_view text, std::string_view option);
// YYYY-MM-DD as the local midnight of that day.
// The value of --wait: whole seconds from 0 to one day. Fails with UsageError.
std::chrono::seconds parseWaitSeconds(std::string_view text);

LocalDateTime parseDay(std::string_view text, std::string_view option);
// A stored name, any letter case ("bugFix", "bugfix").
GoalType parseGoalType(std::string_view text);
GoalPriority parseGoalPriority(std::string_view text);
GoalStatus parseGoalStatus(std::string_view text);
// "patch", "minor" or "major".
VersionBump parseBump(std::string_view text);

}  // namespace kivo::cli
