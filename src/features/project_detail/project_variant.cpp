/*
 * Converts a project's QVariantMap back into a ProjectModel, and lists of text between Qt and
 * standard containers. Small readers fetch one key each with the type its field needs, and
 * projectFromVariant applies them field by field, passing the tags through toStdStrings. Nothing
 * is kept between calls.
 */
#include "project_variant.h"

#include "data/providers/model_variants.h"

namespace kivo {
namespace {

// A missing key yields an invalid QVariant, whose string is empty, so an absent text field reads
// as "" instead of failing.
std::string text(const QVariantMap& map, const char* key) { return map.value(key).toString().toStdString(); }

// An absent date reaches the parser as an empty string, so it is treated like malformed text,
// unlike the other fields, which fall back to defaults.
LocalDateTime date(const QVariantMap& map, const char* key) { return LocalDateTime::parse(text(map, key)); }

// Text that is not a number also reads as 0.
std::int64_t count(const QVariantMap& map, const char* key) { return map.value(key).toLongLong(); }

}  // namespace

ProjectModel projectFromVariant(const QVariantMap& project) {
  return {
      .id = text(project, "id"),
      .name = text(project, "name"),
      .description = text(project, "description"),
      .path = text(project, "path"),
      .createdAt = date(project, "createdAt"),
      .lastOpenedAt = date(project, "lastOpenedAt"),
      .lastModifiedAt = date(project, "lastModifiedAt"),
      .currentVersion = text(project, "currentVersion"),
      .tags = toStdStrings(project.value("tags").toStringList()),
      .versionCount = count(project, "versionCount"),
      .hasUncommittedChanges = project.value("hasUncommittedChanges").toBool(),
      .openGoalsCount = count(project, "openGoalsCount"),
      .overdueGoalsCount = count(project, "overdueGoalsCount"),
      .completedGoalsCount = count(project, "completedGoalsCount"),
      .inProgressGoalsCount = count(project, "inProgressGoalsCount"),
      .goalsDueThisWeekCount = count(project, "goalsDueThisWeekCount"),
  };
}

std::vector<std::string> toStdStrings(const QStringList& texts) {
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& item : texts) list.push_back(item.toStdString());
  return list;
}

QStringList toQStrings(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& item : texts) list.append(toQString(item));
  return list;
}

}  // namespace kivo
