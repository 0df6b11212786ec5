/*
 * Keeps a date-time as one count of microseconds from 1970-01-01T00:00 on the local wall clock,
 * with no zone stored. Clock readings and texts with a zone pass through localFromUnix, which
 * turns an instant into local calendar parts; texts without a zone are taken as local already.
 * fromParts folds the parts into the count, and the accessors, toIso and format work them out
 * again by floor division.
 */
#include "core/support/local_time.h"

#include <ctime>
#include <regex>

#include "core/platform/calendar_time.h"
#include "core/support/errors.h"

namespace kivo {
namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Rounds towards negative infinity, where plain division rounds towards zero. Times before 1970
// need this: -1 microsecond divided by a day gives 0, corrected to -1, which is 1969-12-31.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

year_month_day civilDate(std::int64_t micros) {
  return year_month_day{sys_days{days{floorDiv(micros, kMicrosPerDay)}}};
}

// The result lies between 0 and one day less a microsecond, even for negative counts: -1 gives
// 86,399,999,999, the last microsecond of the day before.
std::int64_t microsOfDay(std::int64_t micros) {
  return micros - floorDiv(micros, kMicrosPerDay) * kMicrosPerDay;
}

// `width` is a minimum and does not count the sign: -5 at width 4 gives "-0005", and 2024 at width
// 2 stays "2024".
std::string pad(long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

LocalDateTime localFromUnix(std::time_t seconds, std::int64_t micros) {
  std::tm parts{};
  // An instant the system cannot place in the local zone is read as UTC.
  if (!localCalendarTime(seconds, parts)) return LocalDateTime::fromMicros(seconds * kMicrosPerSecond + micros);
  // std::tm counts years from 1900 and months from 0. It has no fraction of a second, so `micros`
  // travels beside it.
  return LocalDateTime::fromParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                  parts.tm_hour, parts.tm_min, parts.tm_sec,
                                  static_cast<int>(micros));
}

}  // namespace

LocalDateTime LocalDateTime::now() { return fromSystemTime(system_clock::now()); }

LocalDateTime LocalDateTime::fromSystemTime(system_clock::time_point time) {
  const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
  // Flooring keeps the rest between 0 and 999,999: one microsecond before 1970 becomes second -1
  // plus 999,999 microseconds.
  const auto seconds = floorDiv(micros, kMicrosPerSecond);
  return localFromUnix(static_cast<std::time_t>(seconds), micros - seconds * kMicrosPerSecond);
}

// Checks nothing, so month and day must form a real date beforehand, as tryParse makes sure.
// 1970-01-02 01:00 gives one day plus 3,600 seconds, or 90,000,000,000.
LocalDateTime LocalDateTime::fromParts(int y, int mo, int d, int h, int mi, int s, int us) {
  const sys_days date{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(mo)} /
                      std::chrono::day{static_cast<unsigned>(d)}};
  const std::int64_t dayCount = date.time_since_epoch().count();
  return LocalDateTime(dayCount * kMicrosPerDay +
                       ((static_cast<std::int64_t>(h) * 60 + mi) * 60 + s) * kMicrosPerSecond + us);
}

std::optional<LocalDateTime> LocalDateTime::tryParse(std::string_view text) {
  // The library's matcher recurses once per character, so a record's date of
  // 100,000 digits would overflow the stack. The longest meaningful form,
  // "+123456-12-31T23:59:59.123456 +12:34", is far shorter; a longer text can
  // only add fraction digits beyond the microseconds kept.
  constexpr std::size_t kMaxLength = 64;
  if (text.size() > kMaxLength) return std::nullopt;
  // Groups 1 to 3 hold the date, 4 to 7 the time and its fraction, 8 the whole zone and 9 to 11
  // the sign, hours and minutes of its offset. The zone is nested in the time part, so a date
  // alone cannot carry one. Being static, the pattern is compiled only once.
  static const std::regex pattern(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, pattern)) return std::nullopt;
  // Parts left out count as 0, so "2024-05-01" means midnight.
  auto number = [&](int group) { return m[group].matched ? std::stoi(m[group].str()) : 0; };
  const int y = number(1), mo = number(2), d = number(3);
  const int h = number(4), mi = number(5), s = number(6);
  int us = 0;
  if (m[7].matched) {
    // Digits past the sixth are cut, not rounded, and shorter fractions are filled on the right:
    // ".5" becomes 500000.
    std::string fraction = m[7].str().substr(0, 6);
    fraction.append(6 - fraction.size(), '0');
    us = std::stoi(fraction);
  }
  const year_month_day date{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(mo)} /
                            std::chrono::day{static_cast<unsigned>(d)}};
  // The pattern checks only digit counts; this refuses dates such as 2023-02-29, hour 24 and
  // second 60 before fromParts sees them.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  LocalDateTime value = fromParts(y, mo, d, h, mi, s, us);
  if (m[8].matched) {
    // A zoned time: find the instant, then express it in local time.
    std::int64_t offsetMinutes = 0;
    // With "Z" this group is unmatched and the offset stays 0.
    if (m[9].matched) {
      offsetMinutes = number(10) * 60 + number(11);
      if (m[9].str() == "-") offsetMinutes = -offsetMinutes;
    }
    // `value` holds the parts as written, so the offset is taken away to reach UTC: 12:00 at
    // +02:00 is 10:00.
    const std::int64_t utcMicros = value.micros_ - offsetMinutes * 60 * kMicrosPerSecond;
    const std::int64_t seconds = floorDiv(utcMicros, kMicrosPerSecond);
    value = localFromUnix(static_cast<std::time_t>(seconds), utcMicros - seconds * kMicrosPerSecond);
  }
  return value;
}

LocalDateTime LocalDateTime::parse(std::string_view text) {
  if (auto value = tryParse(text)) return *value;
  throw FormatError("Invalid date format: " + std::string(text));
}

int LocalDateTime::year() const { return static_cast<int>(civilDate(micros_).year()); }
int LocalDateTime::month() const { return static_cast<int>(static_cast<unsigned>(civilDate(micros_).month())); }
int LocalDateTime::day() const { return static_cast<int>(static_cast<unsigned>(civilDate(micros_).day())); }
int LocalDateTime::hour() const { return static_cast<int>(microsOfDay(micros_) / (3600 * kMicrosPerSecond)); }
int LocalDateTime::minute() const { return static_cast<int>(microsOfDay(micros_) / (60 * kMicrosPerSecond) % 60); }
int LocalDateTime::second() const { return static_cast<int>(microsOfDay(micros_) / kMicrosPerSecond % 60); }
int LocalDateTime::microsecond() const { return static_cast<int>(microsOfDay(micros_) % kMicrosPerSecond); }

int LocalDateTime::weekday() const {
  // ISO numbering runs from 1 for Monday to 7 for Sunday.
  return static_cast<int>(std::chrono::weekday{sys_days{days{floorDiv(micros_, kMicrosPerDay)}}}.iso_encoding());
}

LocalDateTime LocalDateTime::startOfDay() const {
  return LocalDateTime(floorDiv(micros_, kMicrosPerDay) * kMicrosPerDay);
}

std::string LocalDateTime::toIso() const {
  std::string text = pad(year(), 4) + "-" + pad(month(), 2) + "-" + pad(day(), 2) + "T" +
                     pad(hour(), 2) + ":" + pad(minute(), 2) + ":" + pad(second(), 2) + "." +
                     pad(millisecond(), 3);
  // The last three digits appear only when they are not all zero: 120,000 microseconds print as
  // ".120" and 120,005 as ".120005".
  if (const int micros = microsecond() % 1000; micros != 0) text += pad(micros, 3);
  return text;
}

// Each run of one repeated character is handled as a unit, its length giving the minimum width: "d
// MMM yyyy" gives "5 Jan 2024". The pattern has no quoting, so the letters y, M, d, H, m and s are
// replaced wherever they stand.
std::string LocalDateTime::format(std::string_view pattern) const {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int width = static_cast<int>(run);
    switch (c) {
      case 'y': out += pad(year(), width); break;
      // Three or more "M" give the English short name whatever the system's language; month()
      // starts at 1, the table at 0.
      case 'M': out += run >= 3 ? kMonths[month() - 1] : pad(month(), width); break;
      case 'd': out += pad(day(), width); break;
      case 'H': out += pad(hour(), width); break;
      case 'm': out += pad(minute(), width); break;
      case 's': out += pad(second(), width); break;
      default: out.append(pattern.substr(i, run)); break;
    }
    i += run;
  }
  return out;
}

}  // namespace kivo
