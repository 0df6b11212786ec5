/*
 * Turns a goal enumeration value into its display text by using its underlying number as an index
 * into a constant table.
 */
#include "domain/workflows/goal_labels.h"

#include <cstddef>

namespace kivo {

namespace {
// Indexed by the enumerations' underlying values.
constexpr std::array<std::string_view, 6> kTypeLabels{"New Feature", "Development", "Bug Fix",
                                                      "Refactor",    "Documentation", "Other"};
constexpr std::array<std::string_view, 4> kPriorityLabels{"Critical", "High", "Medium", "Low"};
constexpr std::array<std::string_view, 4> kStatusLabels{"Open", "In Progress", "Completed", "Cancelled"};
}  // namespace

// The value must be a declared enumerator, since operator[] checks no range. The returned view
// points at a string literal and so never expires.
std::string_view label(GoalType value) { return kTypeLabels[static_cast<std::size_t>(value)]; }
std::string_view label(GoalPriority value) { return kPriorityLabels[static_cast<std::size_t>(value)]; }
std::string_view label(GoalStatus value) { return kStatusLabels[static_cast<std::size_t>(value)]; }

}  // namespace kivo
