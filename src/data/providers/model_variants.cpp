/*
 * Converts records of the data layer into values QML can read: text to QString, dates to ISO text,
 * records to maps keyed by property name, and JSON to nested lists and maps. The record overloads
 * build on the small text, date and list helpers. An absent optional becomes a null variant rather
 * than an invalid one, which QML would see as undefined. No state is kept between calls.
 */
#include "model_variants.h"

#include <QStringList>

namespace kivo {
namespace {

// Keeps the order and any duplicates of the source.
QStringList toStringList(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list.append(toQString(text));
  return list;
}

QVariant dateOrNull(const std::optional<LocalDateTime>& dateTime) {
  return dateTime ? QVariant(toDateText(*dateTime)) : QVariant::fromValue(nullptr);
}

}  // namespace

// The length is passed along, so the view need not end in a zero byte. Bytes that are not valid
// UTF-8 become replacement characters instead of raising an error.
QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString toDateText(const LocalDateTime& dateTime) { return toQString(dateTime.toIso()); }

// The qint64 braces settle the variant's type: std::int64_t is long on some platforms, and
// QVariant has no constructor for long. They also refuse a narrowing conversion at compile time.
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
      {"tags", toStringList(project.tags)},
      {"versionCount", qint64{project.versionCount}},
      {"hasUncommittedChanges", project.hasUncommittedChanges},
      {"openGoalsCount", qint64{project.openGoalsCount}},
      {"overdueGoalsCount", qint64{project.overdueGoalsCount}},
      {"completedGoalsCount", qint64{project.completedGoalsCount}},
      {"inProgressGoalsCount", qint64{project.inProgressGoalsCount}},
      {"goalsDueThisWeekCount", qint64{project.goalsDueThisWeekCount}},
  };
}

// An absent project gives null, so QML can tell it from a project whose fields are empty.
QVariant toVariant(const std::optional<ProjectModel>& project) {
  return project ? QVariant(toVariant(*project)) : QVariant::fromValue(nullptr);
}

// fileHashes is the one field left out, so QML sees the file count but no paths or digests.
QVariantMap toVariant(const VersionModel& version) {
  return {
      {"version", toQString(version.version)},
      {"message", toQString(version.message)},
      {"createdAt", toDateText(version.createdAt)},
      {"completedGoalIds", toStringList(version.completedGoalIds)},
      {"tags", toStringList(version.tags)},
      {"authorNote", version.authorNote ? QVariant(toQString(*version.authorNote)) : QVariant::fromValue(nullptr)},
      {"fileCount", qint64{version.fileCount}},
      {"totalSizeBytes", qint64{version.totalSizeBytes}},
  };
}

// Type, priority and status go out as the text name() gives. Only deadline and completedAt can be
// null here.
QVariantMap toVariant(const GoalModel& goal) {
  return {
      {"id", toQString(goal.id)},
      {"title", toQString(goal.title)},
      {"description", toQString(goal.description)},
      {"type", toQString(name(goal.type))},
      {"priority", toQString(name(goal.priority))},
      {"status", toQString(name(goal.status))},
      {"deadline", dateOrNull(goal.deadline)},
      {"createdAt", toDateText(goal.createdAt)},
      {"completedAt", dateOrNull(goal.completedAt)},
      {"linkedCommitVersions", toStringList(goal.linkedCommitVersions)},
  };
}

QVariantMap toVariant(const HistoryEntry& entry) {
  return {
      {"id", toQString(entry.id)},
      {"type", toQString(name(entry.type))},
      {"timestamp", toDateText(entry.timestamp)},
      {"message", toQString(entry.message)},
      {"metadata", toVariant(entry.metadata)},
  };
}

QVariantMap toVariant(const AppNotification& notification) {
  const auto color = notification.color();
  return {
      {"kind", toQString(name(notification.kind))},
      {"kindLabel", toQString(label(notification.kind))},
      {"color", color ? QVariant(toQString(*color)) : QVariant::fromValue(nullptr)},
      {"title", toQString(notification.title)},
      {"message", toQString(notification.message)},
      {"projectId", toQString(notification.projectId)},
      {"projectName", toQString(notification.projectName)},
      {"date", toDateText(notification.date)},
      {"icon", toQString(notification.icon)},
  };
}

// Calls itself for the items of arrays and objects. Parsed from text, {"a": [1, -1, 2.5]} becomes
// a map whose "a" is a list of a quint64, a qint64 and a double.
QVariant toVariant(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return json.get<bool>();
    case Json::value_t::number_integer: return qint64{json.get<std::int64_t>()};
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
      // QVariantMap sorts by key, so the order of the members in the JSON is lost.
      for (const auto& [key, item] : json.items()) map.insert(toQString(key), toVariant(item));
      return map;
    }
    // These kinds share the null returned below. Naming them instead of using a default lets the
    // compiler warn when an enumerator is not handled.
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return QVariant::fromValue(nullptr);
}

}  // namespace kivo
