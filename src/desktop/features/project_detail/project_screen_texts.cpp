#include "project_screen_texts.h"

namespace kivo {

std::string changesBannerText(std::size_t changedFiles) {
  return std::to_string(changedFiles) + " change" + (changedFiles == 1 ? "" : "s") +
         " detected in the working folder.";
}

std::string integrityWarningText(std::size_t problems) {
  return "Integrity warning: " + std::to_string(problems) + " issue(s) found.";
}

std::string liveUpdatesLimitedText(const std::string& reason) {
  return reason.empty() ? std::string() : "Live updates limited: " + reason;
}

std::string diskUsageText(const DiskUsage& usage) {
  return usage.readable() + "\n" + std::to_string(usage.files) + " files in the Kivo vault.";
}

}  // namespace kivo
