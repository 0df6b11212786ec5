#pragma once

#include <cstddef>
#include <string>

#include "domain/services/disk_usage.h"

namespace kivo {

// Texts of the project screen that depend on a count or a reason. Pure.

// "<n> change detected in the working folder." for one change, otherwise
// "<n> changes detected in the working folder." (0 included).
std::string changesBannerText(std::size_t changedFiles);

// "Integrity warning: <n> issue(s) found.", shown when a project opens with
// damaged snapshots.
std::string integrityWarningText(std::size_t problems);

// "Live updates limited: <reason>", shown while the working folder cannot be
// watched completely (the reason names the platform's limit); empty when
// `reason` is.
std::string liveUpdatesLimitedText(const std::string& reason);

// The readable size, a line feed, and "<files> files in the Kivo vault.".
std::string diskUsageText(const DiskUsage& usage);

}  // namespace kivo
