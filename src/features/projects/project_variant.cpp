/*
 * Turns project maps, singly or as a list, into ProjectModel records without rejecting incomplete
 * ones. projectsFromVariant() unwraps each item to a map and hands it to projectFromVariant(),
 * whose helpers replace missing values with defaults.
 */
#include "project_variant.h"

#include <QJSValue>
#include <QStringList>

namespace kivo {
namespace {

std::string text(const QVariantMap& map, const char* key) { return map.value(key).toString().toStdString(); }

// A missing or malformed date becomes a default LocalDateTime, so one bad date does not keep the
// rest of the list from loading.
LocalDateTime dateTime(const QVariantMap& map, const char* key) {
  return LocalDateTime::tryParse(text(map, key)).value_or(LocalDateTime());
}

// Gives 0 for a missing key or a value that is not a number.
std::int64_t count(const QVariantMap& map, const char* key) { return map.value(key).toLongLong(); }

}  // namespace

ProjectModel projectFromVariant(const QVariantMap& map) {
  ProjectModel project;
  project.id = text(map, "id");
  project.name = text(map, "name");
  project.description = text(map, "description");
  project.path = text(map, "path");
  project.createdAt = dateTime(map, "createdAt");
  project.lastOpenedAt = dateTime(map, "lastOpenedAt");
  project.lastModifiedAt = dateTime(map, "lastModifiedAt");
  project.currentVersion = text(map, "currentVersion");
  for (const QString& tag : map.value("tags").toStringList()) project.tags.push_back(tag.toStdString());
  project.versionCount = count(map, "versionCount");
  project.hasUncommittedChanges = map.value("hasUncommittedChanges").toBool();
  project.openGoalsCount = count(map, "openGoalsCount");
  project.overdueGoalsCount = count(map, "overdueGoalsCount");
  project.completedGoalsCount = count(map, "completedGoalsCount");
  project.inProgressGoalsCount = count(map, "inProgressGoalsCount");
  project.goalsDueThisWeekCount = count(map, "goalsDueThisWeekCount");
  return project;
}

// Yields one record per item in the same order, so index 3 in the result belongs to index 3 in the
// input. An item that is not a map is not skipped: it becomes an empty map and then a record of
// defaults, which keeps the positions aligned.
std::vector<ProjectModel> projectsFromVariant(const QVariantList& list) {
  std::vector<ProjectModel> projects;
  projects.reserve(static_cast<std::size_t>(list.size()));
  for (const QVariant& item : list) {
    // A list that went through script code may hold script objects.
    const QVariantMap map =
        item.metaType() == QMetaType::fromType<QJSValue>() ? item.value<QJSValue>().toVariant().toMap() : item.toMap();
    projects.push_back(projectFromVariant(map));
  }
  return projects;
}

}  // namespace kivo
