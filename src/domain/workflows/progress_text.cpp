/*
 * Turns a phase's progress counts and an optional estimate into one line for display. progressText
 * joins the parts, leaving out the bytes or the time when there is nothing to show.
 */
#include "domain/workflows/progress_text.h"

#include "domain/services/disk_usage.h"

namespace kivo {
namespace {

// 12345 as "12,345".
std::string grouped(std::int64_t number) {
  const std::string digits = std::to_string(number);
  const std::size_t sign = digits.front() == '-' ? 1 : 0;
  std::string text = digits.substr(0, sign);
  for (std::size_t at = sign; at < digits.size(); ++at) {
    // A comma goes before a digit when the digits left make whole groups of three: 12345 gets one
    // at index 2, with 3 left. The first test keeps 123456 or -123456 from starting with a comma.
    if (at > sign && (digits.size() - at) % 3 == 0) text += ',';
    text += digits[at];
  }
  return text;
}

std::string durationText(std::chrono::seconds left) {
  const auto seconds = left.count();
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  // The leftover seconds are dropped here: 3725 s reads "1 h 2 min".
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

// "about 12 s left", or "less than a second left" when no whole second remains.
std::string timeLeftText(std::chrono::seconds left) {
  if (left < std::chrono::seconds(1)) return "less than a second left";
  return "about " + durationText(left) + " left";
}

}  // namespace

std::string progressText(const WorkProgress& progress, std::optional<std::chrono::seconds> timeLeft) {
  std::string text = grouped(progress.filesDone) + "/" + grouped(progress.filesTotal) + " files";
  if (progress.bytesTotal > 0) {
    text += " \u00b7 " + DiskUsage{progress.bytesDone, 0}.readable() + "/" +
            DiskUsage{progress.bytesTotal, 0}.readable();
  }
  if (timeLeft) text += " \u00b7 " + timeLeftText(*timeLeft);
  return text;
}

}  // namespace kivo
