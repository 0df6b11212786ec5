/*
 * Turns the QVariantMaps that QML tests write into the C++ records of the app. Small readers fetch
 * one key as text, an optional date or a list of texts; one function per record type builds on
 * them, and recordList runs such a function over a whole list and wraps the result in a QVariant.
 * Nothing here reports a missing key: it reads as empty text, an empty list or zero.
 */
#pragma once

// The records QML tests feed to the list cells, read from the maps the tests
// write: the records' field names in lowerCamelCase, enumerations by stored
// name, dates as ISO text or null.

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/version_model.h"
#include "desktop/providers/record_lists.h"
#include "domain/workflows/notifications.h"

namespace kivo::test {

inline std::string text(const QVariantMap& map, const char* key) { return map.value(key).toString().toStdString(); }

// Null, a missing key and empty text all come out of text() as "", so each of them means no date.
inline std::optional<LocalDateTime> optionalDate(const QVariantMap& map, const char* key) {
  const std::string value = text(map, key);
  return value.empty() ? std::nullopt : std::optional(LocalDateTime::parse(value));
}

inline std::vector<std::string> texts(const QVariantMap& map, const char* key) {
  std::vector<std::string> list;
  for (const QString& item : map.value(key).toStringList()) list.push_back(item.toStdString());
  return list;
}

inline GoalModel goalFromMap(const QVariantMap& map) {
  // Designated initializers must follow the order in which GoalModel declares its fields.
  return {.id = text(map, "id"),
          .title = text(map, "title"),
          .description = text(map, "description"),
          .type = goalTypeFromName(text(map, "type")),
          .priority = goalPriorityFromName(text(map, "priority")),
          .status = goalStatusFromName(text(map, "status")),
          .deadline = optionalDate(map, "deadline"),
          .createdAt = LocalDateTime::parse(text(map, "createdAt")),
          .completedAt = optionalDate(map, "completedAt"),
          .linkedCommitVersions = texts(map, "linkedCommitVersions")};
}

inline VersionModel versionFromMap(const QVariantMap& map) {
  VersionModel version;
  version.version = text(map, "version");
  version.message = text(map, "message");
  // Unlike an optionalDate, this is parsed even when the key is missing, so the map has to supply
  // it.
  version.createdAt = LocalDateTime::parse(text(map, "createdAt"));
  version.completedGoalIds = texts(map, "completedGoalIds");
  version.tags = texts(map, "tags");
  // Null or missing leaves the note as constructed, while an empty string is still assigned.
  if (!map.value("authorNote").isNull()) version.authorNote = text(map, "authorNote");
  version.fileCount = map.value("fileCount").toLongLong();
  version.totalSizeBytes = map.value("totalSizeBytes").toLongLong();
  return version;
}

inline HistoryEntry historyEntryFromMap(const QVariantMap& map) {
  HistoryEntry entry;
  entry.id = text(map, "id");
  entry.type = historyEventTypeFromName(text(map, "type"));
  entry.timestamp = LocalDateTime::parse(text(map, "timestamp"));
  entry.message = text(map, "message");
  return entry;
}

inline AppNotification notificationFromMap(const QVariantMap& map) {
  AppNotification notification;
  // Finds the kind by comparing stored names; a kind left out of this list is never matched, and
  // an unmatched name keeps the default.
  for (NotificationKind kind : {NotificationKind::overdue, NotificationKind::upcoming, NotificationKind::important,
                                NotificationKind::informational}) {
    if (name(kind) == text(map, "kind")) notification.kind = kind;
  }
  notification.title = text(map, "title");
  notification.message = text(map, "message");
  notification.projectId = text(map, "projectId");
  notification.projectName = text(map, "projectName");
  notification.date = LocalDateTime::parse(text(map, "date"));
  notification.icon = text(map, "icon");
  return notification;
}

// A list cell's value made of `maps`, each read by `fromMap`.
template <class Record>
QVariant recordList(const QVariantList& maps, Record (*fromMap)(const QVariantMap&)) {
  std::vector<Record> records;
  for (const QVariant& map : maps) records.push_back(fromMap(map.toMap()));
  // The QVariant holds exactly std::vector<Record>, so a reader must ask for that type; no maps
  // give an empty vector, not an invalid QVariant.
  return QVariant::fromValue(records);
}

}  // namespace kivo::test
