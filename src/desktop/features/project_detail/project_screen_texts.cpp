/*
 * Builds the project screen's count and reason texts from translated patterns and returns them as
 * standard strings. The translation context is spelled out in each call because free functions
 * have no tr() of their own; changing it or a source text detaches the existing translations.
 */
#include "project_screen_texts.h"

#include <QCoreApplication>

namespace kivo {

std::string changesBannerText(std::size_t changedFiles) {
  const QString text =
      changedFiles == 1
          ? QCoreApplication::translate("ProjectScreenTexts", "1 change detected in the working folder.")
          : QCoreApplication::translate("ProjectScreenTexts", "%1 changes detected in the working folder.")
                .arg(changedFiles);
  return text.toStdString();
}

std::string integrityWarningText(std::size_t problems) {
  return QCoreApplication::translate("ProjectScreenTexts", "Integrity warning: %1 issue(s) found.")
      .arg(problems)
      .toStdString();
}

std::string liveUpdatesLimitedText(const std::string& reason) {
  // Checked first, so that no prefix is shown with nothing after it.
  if (reason.empty()) return {};
  return QCoreApplication::translate("ProjectScreenTexts", "Live updates limited: %1")
      .arg(QString::fromStdString(reason))
      .toStdString();
}

std::string diskUsageText(const DiskUsage& usage) {
  return usage.readable() + "\n" +
         QCoreApplication::translate("ProjectScreenTexts", "%1 files in the Kivo vault.").arg(usage.files).toStdString();
}

}  // namespace kivo
