/*
 * Turns the goal editor's map of values into a typed draft, reading each entry as text first.
 */
#include "goal_variant.h"

namespace kivo {
namespace {

// A missing key gives an invalid QVariant, which reads as empty text, the same as an empty entry.
std::string text(const QVariantMap& map, const char* key) { return map.value(key).toString().toStdString(); }

std::optional<LocalDateTime> optionalDate(const QVariantMap& map, const char* key) {
  const std::string value = text(map, key);
  // Tested before parsing, so that no deadline is not taken for a malformed one.
  if (value.empty()) return std::nullopt;
  return LocalDateTime::parse(value);
}

}  // namespace

GoalDraft goalDraftFromVariant(const QVariantMap& draft) {
  return {
      .title = text(draft, "title"),
      .description = text(draft, "description"),
      .type = goalTypeFromName(text(draft, "type")),
      .priority = goalPriorityFromName(text(draft, "priority")),
      .status = goalStatusFromName(text(draft, "status")),
      .deadline = optionalDate(draft, "deadline"),
  };
}

}  // namespace kivo
