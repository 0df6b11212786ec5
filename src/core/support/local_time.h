#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// A local wall-clock date-time without a zone, to the microsecond.
// Stored as microseconds since 1970-01-01T00:00:00 of the local calendar, so
// comparison and arithmetic are plain integer operations. Thread-safe value.
class LocalDateTime {
 public:
  LocalDateTime() = default;

  // The current local date-time of the machine.
  static LocalDateTime now();
  static LocalDateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0, int microsecond = 0);
  static LocalDateTime fromMicros(std::int64_t micros) { return LocalDateTime(micros); }
  // The local date-time of a point in time (for example a file's modification time).
  static LocalDateTime fromSystemTime(std::chrono::system_clock::time_point time);

  // Reads ISO-8601 text: a date ("2024-03-05"), optionally followed by "T" or a
  // space and a time with optional seconds, fraction and zone ("Z", "+02:00").
  // A zoned time is converted to local time. Fails with FormatError on anything
  // else, including impossible dates such as 2024-02-30 and texts longer than
  // 64 characters.
  static LocalDateTime parse(std::string_view text);
  static std::optional<LocalDateTime> tryParse(std::string_view text);

  // Storage form: 2024-03-05T14:07:09.120, or 2024-03-05T14:07:09.123456 when
  // the microseconds are not zero.
  std::string toIso() const;

  // English display patterns built from the tokens yyyy, MMM, M, MM, d, dd, HH,
  // mm, ss; every other character is copied ("MMM d, yyyy · HH:mm").
  std::string format(std::string_view pattern) const;

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const { return microsecond() / 1000; }
  int microsecond() const;
  // 1 = Monday … 7 = Sunday.
  int weekday() const;

  // Local midnight at which this date-time's day began.
  LocalDateTime startOfDay() const;
  std::int64_t microsSinceEpoch() const { return micros_; }

  template <class Rep, class Period>
  LocalDateTime operator+(std::chrono::duration<Rep, Period> d) const {
    return LocalDateTime(micros_ + std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  }
  template <class Rep, class Period>
  LocalDateTime operator-(std::chrono::duration<Rep, Period> d) const {
    return LocalDateTime(micros_ - std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  }
  std::chrono::microseconds operator-(const LocalDateTime& other) const {
    return std::chrono::microseconds(micros_ - other.micros_);
  }

  auto operator<=>(const LocalDateTime&) const = default;
  bool operator==(const LocalDateTime&) const = default;

 private:
  explicit LocalDateTime(std::int64_t micros) : micros_(micros) {}
  std::int64_t micros_ = 0;
};

}  // namespace kivo

template <>
struct std::hash<kivo::LocalDateTime> {
  std::size_t operator()(const kivo::LocalDateTime& t) const noexcept {
    return std::hash<std::int64_t>{}(t.microsSinceEpoch());
  }
};
