/*
 * Maps goals to and from their stored JSON, makes changed copies and decides when a goal is
 * overdue. Enumerations travel as names: reading goes from text through a name table to a value,
 * and writing goes back through the same table. Reading is strict about required keys and value
 * types but lenient about unknown enumeration names.
 */
#include "data/models/goal_model.h"

#include <array>

#include "core/support/hash.h"
#include "core/support/json.h"
#include "data/models/enum_names.h"

namespace kivo {

namespace {

// These tables are indexed by the enumerator's integer value, so their order must match the
// declarations in the header. Inserting or moving a name on one side only would shift the meaning
// of stored goals.
constexpr std::array<std::string_view, 6> kTypeNames = {
    "newFeature", "development", "bugFix", "refactor", "documentation", "other"};
constexpr std::array<std::string_view, 4> kPriorityNames = {"critical", "high", "medium", "low"};
constexpr std::array<std::string_view, 4> kStatusNames = {"open", "inProgress", "completed", "cancelled"};

// The text stored under `key`, or empty when the key is missing or null;
// a value of another type fails.
std::string enumText(const Json& json, const char* key) {
  // Empty text matches no name in the tables, so a missing key ends up as the enumeration's
  // fallback.
  return json_field::optionalString(json, key).value_or("");
}

}  // namespace

std::string_view name(GoalType value) { return enumName(kTypeNames, value); }
std::string_view name(GoalPriority value) { return enumName(kPriorityNames, value); }
std::string_view name(GoalStatus value) { return enumName(kStatusNames, value); }

GoalType goalTypeFromName(std::string_view text) {
  return enumFromName(kTypeNames, text, GoalType::other);
}
GoalPriority goalPriorityFromName(std::string_view text) {
  return enumFromName(kPriorityNames, text, GoalPriority::medium);
}
GoalStatus goalStatusFromName(std::string_view text) {
  return enumFromName(kStatusNames, text, GoalStatus::open);
}

GoalModel GoalModel::fromJson(const Json& json) {
  using namespace json_field;
  requireObject(json, "Goal");
  GoalModel goal;
  goal.id = requiredString(json, "id");
  goal.title = requiredString(json, "title");
  goal.description = optionalString(json, "description").value_or("");
  // An unknown name is not kept: a priority stored as "urgent" becomes medium here and is written
  // back as "medium".
  goal.type = goalTypeFromName(enumText(json, "type"));
  goal.priority = goalPriorityFromName(enumText(json, "priority"));
  goal.status = goalStatusFromName(enumText(json, "status"));
  goal.deadline = optionalDate(json, "deadline");
  goal.createdAt = requiredDate(json, "created_at");
  goal.completedAt = optionalDate(json, "completed_at");
  goal.linkedCommitVersions = optionalStringList(json, "linked_commit_versions");
  return goal;
}

Json GoalModel::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["title"] = title;
  json["description"] = description;
  json["type"] = name(type);
  json["priority"] = name(priority);
  json["status"] = name(status);
  json["deadline"] = json_field::dateOrNull(deadline);
  json["created_at"] = createdAt.toIso();
  json["completed_at"] = json_field::dateOrNull(completedAt);
  json["linked_commit_versions"] = linkedCommitVersions;
  return json;
}

// Starts from a full copy, so the id and creation time carry over. The status does not touch the
// completion time; a caller that completes a goal passes completedAt in the changes.
GoalModel GoalModel::copyWith(GoalStatus newStatus, const GoalModelChanges& changes) const {
  GoalModel copy = *this;
  copy.status = newStatus;
  copy.title = changes.title.value_or(title);
  copy.description = changes.description.value_or(description);
  copy.type = changes.type.value_or(type);
  copy.priority = changes.priority.value_or(priority);
  // Assigned only when present, because an empty optional here means "keep", not "clear".
  if (changes.deadline) copy.deadline = changes.deadline;
  copy.linkedCommitVersions = changes.linkedCommitVersions.value_or(linkedCommitVersions);
  if (changes.completedAt) copy.completedAt = changes.completedAt;
  return copy;
}

// The comparison is strict: at the exact moment of the deadline the goal is not yet overdue.
bool GoalModel::isOverdue(LocalDateTime now) const {
  return deadline.has_value() && isActive() && now > *deadline;
}

}  // namespace kivo

// Covers the same ten fields that equality compares; a new field should be added here as well.
std::size_t std::hash<kivo::GoalModel>::operator()(const kivo::GoalModel& g) const noexcept {
  return kivo::hashValues(g.id, g.title, g.description, g.type, g.priority, g.status, g.deadline,
                          g.createdAt, g.completedAt, g.linkedCommitVersions);
}
