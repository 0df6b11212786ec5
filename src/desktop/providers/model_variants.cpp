/*
 * Converts engine records to the values QML reads, and project maps back to records. Text crosses
 * as UTF-8, dates as ISO text, and absent optional values as a QML null. Projects are the one
 * record converted both ways: projectFromVariant reads the same keys that the project overload of
 * toVariant writes, so a key renamed in one must be renamed in the other, or the field silently
 * reads as its default.
 */
#include "model_variants.h"

#include <QJSValue>
#include <QStringList>

#include "core/support/json.h"

namespace kivo {
namespace {

// A missing key gives an invalid QVariant, which reads as empty text.
std::string text(const QVariantMap& map, const char* key) { return map.value(key).toString().toStdString(); }

// Text that does not parse, as with a damaged field, gives a default LocalDateTime instead of an
// error.
LocalDateTime dateTime(const QVariantMap& map, const char* key) {
  return LocalDateTime::tryParse(text(map, key)).value_or(LocalDateTime());
}

// A missing or non-numeric value counts as 0.
std::int64_t count(const QVariantMap& map, const char* key) { return map.value(key).toLongLong(); }

}  // namespace

// The size is passed along because a string_view need not end in a zero byte.
QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString toDateText(const LocalDateTime& dateTime) { return toQString(dateTime.toIso()); }

// This is a valid QVariant holding nullptr, which QML sees as null; an empty QVariant would arrive
// as undefined.
QVariant nullVariant() { return QVariant::fromValue(nullptr); }

QVariant textOrNull(const std::optional<std::string_view>& text) { return text ? QVariant(toQString(*text)) : nullVariant(); }

QVariant dateOrNull(const std::optional<LocalDateTime>& dateTime) {
  return dateTime ? QVariant(toDateText(*dateTime)) : nullVariant();
}

QVariantMap toVariant(const ProjectModel& project) {
  return {
      {"id", toQString(project.id)},
      {"name", toQString(project.name)},
      {"description", toQString(project.description)},
      {"path", toQString(project.path)},
      {"createdAt", toDateText(project.createdAt)},
      {"lastOpenedAt", toDateText(project.lastOpenedAt)},
      {"lastModifiedAt", toDateText(project.lastModifiedAt)},
      {"currentVersion", toQString(project.currentVersion)},
      {"tags", toQStrings(project.tags)},
      {"versionCount", qint64{project.versionCount}},
      {"hasUncommittedChanges", project.hasUncommittedChanges},
      {"openGoalsCount", qint64{project.openGoalsCount}},
      {"overdueGoalsCount", qint64{project.overdueGoalsCount}},
      {"completedGoalsCount", qint64{project.completedGoalsCount}},
      {"inProgressGoalsCount", qint64{project.inProgressGoalsCount}},
      {"goalsDueThisWeekCount", qint64{project.goalsDueThisWeekCount}},
  };
}

// An overload for lookups that may find nothing; the map is wrapped in a QVariant so that both
// outcomes share one type.
QVariant toVariant(const std::optional<ProjectModel>& project) {
  return project ? QVariant(toVariant(*project)) : nullVariant();
}

QVariantMap toVariant(const VersionModel& version) {
  return {
      {"version", toQString(version.version)},
      {"message", toQString(version.message)},
      {"createdAt", toDateText(version.createdAt)},
      {"completedGoalIds", toQStrings(version.completedGoalIds)},
      {"tags", toQStrings(version.tags)},
      {"authorNote", textOrNull(version.authorNote)},
      {"fileCount", qint64{version.fileCount}},
      {"totalSizeBytes", qint64{version.totalSizeBytes}},
  };
}

QVariantMap toVariant(const DamagedProject& damaged) {
  return {{"id", toQString(damaged.id)},
          {"name", toQString(damaged.name)},
          {"file", toQString(damaged.file.string())},
          {"reason", toQString(damaged.reason)}};
}

// Works recursively, so nested arrays and objects are converted to their full depth.
QVariant toVariant(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return json.get<bool>();
    case Json::value_t::number_integer: return qint64{json.get<std::int64_t>()};
    // Kept apart from signed integers because values above 9223372036854775807 do not fit a
    // qint64.
    case Json::value_t::number_unsigned: return quint64{json.get<std::uint64_t>()};
    case Json::value_t::number_float: return json.get<double>();
    case Json::value_t::string: return toQString(json.get_ref<const std::string&>());
    case Json::value_t::array: {
      QVariantList list;
      for (const Json& item : json) list.append(toVariant(item));
      return list;
    }
    case Json::value_t::object: {
      QVariantMap map;
      for (const auto& [key, item] : json.items()) map.insert(toQString(key), toVariant(item));
      return map;
    }
    // Binary and discarded values have no QML form here and share the null result below.
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return nullVariant();
}

QStringList toQStrings(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& item : texts) list.append(toQString(item));
  return list;
}

std::vector<std::string> toStdStrings(const QStringList& texts) {
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& item : texts) list.push_back(item.toStdString());
  return list;
}

// Counts, dates and texts fall back as the helpers above define. The folder identity is not part
// of the map, so a record that made the round trip has lost it and must not be stored as it is.
ProjectModel projectFromVariant(const QVariantMap& map) {
  return {
      .id = text(map, "id"),
      .name = text(map, "name"),
      .description = text(map, "description"),
      .path = text(map, "path"),
      .createdAt = dateTime(map, "createdAt"),
      .lastOpenedAt = dateTime(map, "lastOpenedAt"),
      .lastModifiedAt = dateTime(map, "lastModifiedAt"),
      .currentVersion = text(map, "currentVersion"),
      .tags = toStdStrings(map.value("tags").toStringList()),
      .versionCount = count(map, "versionCount"),
      .hasUncommittedChanges = map.value("hasUncommittedChanges").toBool(),
      .openGoalsCount = count(map, "openGoalsCount"),
      .overdueGoalsCount = count(map, "overdueGoalsCount"),
      .completedGoalsCount = count(map, "completedGoalsCount"),
      .inProgressGoalsCount = count(map, "inProgressGoalsCount"),
      .goalsDueThisWeekCount = count(map, "goalsDueThisWeekCount"),
      .folderIdentity = std::nullopt,  // not shown; every writer reads the stored record again
  };
}

std::vector<ProjectModel> projectsFromVariant(const QVariantList& list) {
  std::vector<ProjectModel> projects;
  projects.reserve(static_cast<std::size_t>(list.size()));
  // Each item yields one record, so the result keeps the list's length and order; an item that is
  // no map becomes an empty map and thus a record of defaults.
  for (const QVariant& item : list) {
    // A list that went through script code may hold script objects.
    const QVariantMap map =
        item.metaType() == QMetaType::fromType<QJSValue>() ? item.value<QJSValue>().toVariant().toMap() : item.toMap();
    projects.push_back(projectFromVariant(map));
  }
  return projects;
}

}  // namespace kivo
