#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/json_fwd.h"
#include "core/support/local_time.h"

namespace kivo {

// Kind of work. Stored by value name; an unknown name reads as `other`.
enum class GoalType { newFeature, development, bugFix, refactor, documentation, other };
// Urgency. Stored by value name; an unknown name reads as `medium`.
enum class GoalPriority { critical, high, medium, low };
// Progress state. Stored by value name; an unknown name reads as `open`.
enum class GoalStatus { open, inProgress, completed, cancelled };

// The stored name of each value ("newFeature", "inProgress", …).
std::string_view name(GoalType value);
std::string_view name(GoalPriority value);
std::string_view name(GoalStatus value);
// The value stored under `text`, compared exactly (case-sensitive); the
// enumeration's fallback for any other text. Never fails.
GoalType goalTypeFromName(std::string_view text);
GoalPriority goalPriorityFromName(std::string_view text);
GoalStatus goalStatusFromName(std::string_view text);

// The values GoalModel::copyWith may replace. A field left empty keeps the
// goal's value, so a deadline or completion time can be set or replaced but
// never cleared through copyWith.
// (Each member is brace-initialised so designated initialisers may name only
// the values that change.)
struct GoalModelChanges {
  std::optional<std::string> title{};
  std::optional<std::string> description{};
  std::optional<GoalType> type{};
  std::optional<GoalPriority> priority{};
  std::optional<LocalDateTime> deadline{};
  std::optional<std::vector<std::string>> linkedCommitVersions{};
  std::optional<LocalDateTime> completedAt{};
};

// One planned piece of work of a project, an element of its "goals.json".
// Immutable value.
struct GoalModel {
  std::string id;
  std::string title;
  std::string description;
  GoalType type = GoalType::other;
  GoalPriority priority = GoalPriority::medium;
  GoalStatus status = GoalStatus::open;
  std::optional<LocalDateTime> deadline;  // the goal editor sets local midnights
  LocalDateTime createdAt;
  std::optional<LocalDateTime> completedAt;
  std::vector<std::string> linkedCommitVersions;  // oldest first

  // Builds the goal from a decoded JSON object. "id", "title" and
  // "created_at" are required; the description falls back to empty text, the
  // enumerations to their fallbacks (also for unknown names), the dates to
  // absent and the versions to an empty list. Fails with FormatError naming
  // the key when a required key is missing or null or a value has the wrong
  // type (a number as "deadline", a number as "type"); fails with FormatError
  // when `json` is not an object.
  static GoalModel fromJson(const Json& json);

  // All ten keys in declaration order; absent dates are written as null.
  Json toJson() const;

  // A copy with the same id and creation time, the given status and the given changes.
  GoalModel copyWith(GoalStatus newStatus, const GoalModelChanges& changes = {}) const;

  // Closed: completed or cancelled. Active: any other status.
  bool isClosed() const { return status == GoalStatus::completed || status == GoalStatus::cancelled; }
  bool isActive() const { return !isClosed(); }

  // True when the goal has a deadline, is active, and `now` is after the
  // deadline (a goal due at a local midnight is overdue for that whole day).
  bool isOverdue(LocalDateTime now) const;
  // The same against the machine's current local date-time.
  bool isOverdue() const { return isOverdue(LocalDateTime::now()); }

  bool operator==(const GoalModel&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::GoalModel> {
  std::size_t operator()(const kivo::GoalModel& goal) const noexcept;
};
