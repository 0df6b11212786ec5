/*
 * Formats what commands print: JSON, aligned tables, shortened ids and the notices about backups
 * and concurrent changes. The functions keep no state and write only to the stream they are given,
 * so the caller decides where the text goes.
 */
#include "cli/output.h"

#include <algorithm>

#include "core/support/json.h"
#include "domain/workflows/backups.h"

namespace kivo::cli {

namespace {

// Code points in UTF-8 text: every byte that does not continue a sequence.
std::size_t displayWidth(std::string_view text) {
  // "é" is the bytes C3 A9: C3 masked with C0 gives C0 and counts, A9 gives 80 and does not, so
  // the width is 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void printJson(std::ostream& out, const Json& value) { out << toPrettyJson(value) << "\n"; }

void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; the widths grow to fit the longest one.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(row[i]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // In a column 6 wide, "ID" gets 6 - 2 + 2 = 6 spaces. The subtraction cannot wrap, since the
      // width is the largest of the column's cells.
      if (i + 1 < row.size()) line += std::string(widths[i] - displayWidth(row[i]) + 2, ' ');
    }
    out << line << "\n";
  }
}

std::string shortId(std::string_view id) { return std::string(id.substr(0, kShortIdLength)); }

void printBackupNotice(std::ostream& out, const std::optional<WorkingTreeBackup>& backup, const ProjectModel& project,
                       const ConcurrentChanges& meanwhile) {
  // The two notices are independent: either can appear without the other.
  if (const auto notice = backupNotice(backup)) {
    out << *notice << " ('kivo-cli backups " << shortId(project.id) << " restore " << backupId(*backup)
        << "' brings them back.)\n";
  }
  if (const auto notice = concurrentChangesNotice(meanwhile)) out << *notice << "\n";
}

Json concurrentChangesJson(const ConcurrentChanges& changes) {
  return Json{{"left", changes.left}, {"backup", changes.backup ? Json(backupId(*changes.backup)) : Json(nullptr)}};
}

Json notificationJson(const AppNotification& notification) {
  Json json = Json::object();
  json["kind"] = name(notification.kind);
  json["title"] = notification.title;
  json["message"] = notification.message;
  json["project_id"] = notification.projectId;
  json["project_name"] = notification.projectName;
  json["date"] = notification.date.toIso();
  return json;
}

}  // namespace kivo::cli
