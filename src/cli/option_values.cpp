/*
 * Turns the text of command-line options into typed values, or throws UsageError quoting the
 * rejected text. Numbers must be consumed to their last character and lie in range. Goal types,
 * priorities and statuses share one lookup over their lists of values, while days and version
 * bumps rely on the parsers of their own types.
 */
#include "cli/option_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

#include "cli/command_line.h"
#include "domain/workflows/goal_labels.h"

namespace kivo::cli {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts matter too: std::tolower is undefined for a negative char, which a UTF-8 byte can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns the first value whose name matches; the names passed on the way are collected, so after
// a full pass without a match the error can list each accepted one.
template <class Values>
auto parseName(std::string_view text, const Values& values, std::string_view option) {
  std::string accepted;
  for (const auto value : values) {
    if (equalsIgnoringCase(text, name(value))) return value;
    accepted += (accepted.empty() ? "" : ", ") + std::string(name(value));
  }
  throw UsageError(std::string(option) + " must be one of " + accepted + " (got '" + std::string(text) + "')");
}

}  // namespace

std::int64_t parsePositiveNumber(std::string_view text, std::string_view option) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character that is no digit, so "5x" parses as 5 and is rejected
  // only because end is short of the text's end. A number too large for 64 bits sets error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number <= 0) {
    throw UsageError(std::string(option) + " needs a whole number above 0 (got '" + std::string(text) + "')");
  }
  return number;
}

std::chrono::seconds parseWaitSeconds(std::string_view text) {
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // A day is more than any operation should wait for; beyond it the clock arithmetic could overflow.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds > 86400) {
    throw UsageError("--wait needs a number of seconds from 0 to 86400 (got '" + std::string(text) + "')");
  }
  return std::chrono::seconds(seconds);
}

LocalDateTime parseDay(std::string_view text, std::string_view option) {
  static const std::regex kDay(R"(\d{4}-\d{2}-\d{2})");
  const std::string day(text);
  // The pattern fixes the shape, so "2024-1-5" or a date followed by a time fails here; tryParse
  // then decides whether text of that shape is accepted.
  if (std::regex_match(day, kDay)) {
    if (auto parsed = LocalDateTime::tryParse(day)) return *parsed;
  }
  throw UsageError(std::string(option) + " needs a date YYYY-MM-DD (got '" + day + "')");
}

GoalType parseGoalType(std::string_view text) { return parseName(text, kGoalTypes, "--type"); }
GoalPriority parseGoalPriority(std::string_view text) { return parseName(text, kGoalPriorities, "--priority"); }
GoalStatus parseGoalStatus(std::string_view text) { return parseName(text, kGoalStatuses, "--status"); }

VersionBump parseBump(std::string_view text) {
  if (auto bump = versionBumpFromName(text)) return *bump;
  throw UsageError("--bump must be one of patch, minor, major (got '" + std::string(text) + "')");
}

}  // namespace kivo::cli
