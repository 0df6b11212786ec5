/*
 * Turns goal maps from the interface into engine records, field by field. A missing key reads as
 * empty text, which then goes through the same name lookup or date parsing as any other value.
 */
#include "goal_variant.h"

#include <QStringList>

namespace kivo {
namespace {

std::string text(const QVariantMap& map, const char* key) { return map.value(key).toString().toStdString(); }

// A missing key, a null and an empty text all mean no date; other text goes to the parser, whose
// error reaches the caller.
std::optional<LocalDateTime> optionalDate(const QVariantMap& map, const char* key) {
  const std::string value = text(map, key);
  if (value.empty()) return std::nullopt;
  return LocalDateTime::parse(value);
}

}  // namespace

GoalModel goalFromVariant(const QVariantMap& goal) {
  GoalModel model;
  model.id = text(goal, "id");
  model.title = text(goal, "title");
  model.description = text(goal, "description");
  model.type = goalTypeFromName(text(goal, "type"));
  model.priority = goalPriorityFromName(text(goal, "priority"));
  model.status = goalStatusFromName(text(goal, "status"));
  model.deadline = optionalDate(goal, "deadline");
  // Unlike the deadline and the completion date, this one is required: empty text goes to the
  // parser too.
  model.createdAt = LocalDateTime::parse(text(goal, "createdAt"));
  model.completedAt = optionalDate(goal, "completedAt");
  for (const QString& version : goal.value("linkedCommitVersions").toStringList()) {
    model.linkedCommitVersions.push_back(version.toStdString());
  }
  return model;
}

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
