#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string_view>
#include <vector>

#include "core/support/json_fwd.h"
#include "core/support/local_time.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

// The engine's records as the values QML reads: one QVariantMap per record
// with the records' field names in lowerCamelCase (`currentVersion`,
// `versionCount`, `hasUncommittedChanges`, …); enumerations as their stored
// names ("inProgress", "rollback"); absent values as null. The lists of
// goals, versions, history entries and notifications reach QML through the
// list models instead (CellListModel), which use the text conversions here.
//
// Dates are ISO-8601 text in the storage form ("2024-03-05T14:07:09.120"): it
// is lossless, orders correctly as plain text, and is shown through
// `DateText.format(text, pattern)`.
//
// A version's per-file digests are not converted (a snapshot can list
// thousands of files); screens that need files ask an action for them.
//
// Pure functions; callable from any thread.

QString toQString(std::string_view text);
QString toDateText(const LocalDateTime& dateTime);
// A QML null, and text or a date's text or a QML null.
QVariant nullVariant();
QVariant textOrNull(const std::optional<std::string_view>& text);
QVariant dateOrNull(const std::optional<LocalDateTime>& dateTime);

QVariantMap toVariant(const ProjectModel& project);
// The record, or null when the project has no record.
QVariant toVariant(const std::optional<ProjectModel>& project);
QVariantMap toVariant(const VersionModel& version);
// id, name, file (path text), reason.
QVariantMap toVariant(const DamagedProject& damaged);
// Objects become maps (keys sorted), arrays lists, null a QML null.
QVariant toVariant(const Json& json);

// QML lists of text to and from engine lists.
QStringList toQStrings(const std::vector<std::string>& texts);
std::vector<std::string> toStdStrings(const QStringList& texts);

// The project map of toVariant back as the record, so an action works on the
// project the user saw. A missing or unreadable field reads as the record's
// default.
ProjectModel projectFromVariant(const QVariantMap& map);
// Every map of `list` (the projects cell's value) as a record, in list order;
// script objects in a list that went through script code are read as maps.
std::vector<ProjectModel> projectsFromVariant(const QVariantList& list);

template <class Record>
QVariantList toVariantList(const std::vector<Record>& records) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(records.size()));
  for (const Record& record : records) list.append(toVariant(record));
  return list;
}

}  // namespace kivo
