#pragma once

#include <array>
#include <string_view>

#include "data/models/goal_model.h"

namespace kivo {

// Every value of the goal enumerations, in menu order.
inline constexpr std::array kGoalTypes{GoalType::newFeature, GoalType::development, GoalType::bugFix,
                                       GoalType::refactor,   GoalType::documentation, GoalType::other};
inline constexpr std::array kGoalPriorities{GoalPriority::critical, GoalPriority::high, GoalPriority::medium,
                                            GoalPriority::low};
inline constexpr std::array kGoalStatuses{GoalStatus::open, GoalStatus::inProgress, GoalStatus::completed,
                                          GoalStatus::cancelled};

// The display labels of the goal enumerations ("New Feature", "Critical",
// "In Progress", …). Pure.
std::string_view label(GoalType value);
std::string_view label(GoalPriority value);
std::string_view label(GoalStatus value);

}  // namespace kivo
