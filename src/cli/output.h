#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/counted.h"
#include "core/support/json_fwd.h"
#include "data/models/project_model.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/working_file_guard.h"
#include "domain/workflows/notifications.h"

namespace kivo::cli {

// The display patterns of dates.
inline constexpr std::string_view kDayPattern = "MMM d, yyyy";
inline constexpr std::string_view kVersionDatePattern = "MMM d, yyyy · HH:mm";
inline constexpr std::string_view kShortDatePattern = "MMM d, HH:mm";
inline constexpr std::string_view kActivityDatePattern = "MMM d, yyyy · HH:mm:ss";

// How many characters of an id the tables show.
inline constexpr std::size_t kShortIdLength = 8;

// `value` pretty-printed with a two-space indent and a final line feed.
void printJson(std::ostream& out, const Json& value);

// Rows printed as columns separated by two spaces, each column as wide as its
// widest cell (counted in code points); the last column is not padded.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

// The first kShortIdLength characters of an id.
std::string shortId(std::string_view id);

// "Uncommitted changes were backed up as <id>. ('kivo-cli backups <project>
// restore <id>' brings them back.)" for a backup; nothing without one.
// {"left": [paths], "backup": id or null}: the files other programs changed
// while an operation ran (ConcurrentChanges).
Json concurrentChangesJson(const ConcurrentChanges& changes);

void printBackupNotice(std::ostream& out, const std::optional<WorkingTreeBackup>& backup, const ProjectModel& project,
                       const ConcurrentChanges& meanwhile = {});

// {"kind","title","message","project_id","project_name","date"}.
Json notificationJson(const AppNotification& notification);

}  // namespace kivo::cli
