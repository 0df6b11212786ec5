/*
 * Covers the date-time value through its storage text, its display text and its calendar steps.
 * Storage text must read back to the same value. Parsing also takes shorter forms, and on unfit
 * text parse throws FormatError where tryParse returns nothing.
 */
#include "core/support/local_time.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"

namespace kivo {
namespace {

TEST(LocalDateTimeTest, StorageFormWritesMicrosecondsOnlyWhenNotZero) {
  struct Case { LocalDateTime value; const char* text; };
  // Whole milliseconds are written with three digits (120000 gives .120) and anything finer with
  // six (1 gives .000001), so no precision is lost on the way back.
  const Case cases[] = {
      {LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 123456), "2024-03-05T14:07:09.123456"},
      {LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 120000), "2024-03-05T14:07:09.120"},
      {LocalDateTime::fromParts(2024, 3, 5), "2024-03-05T00:00:00.000"},
      {LocalDateTime::fromParts(1999, 12, 31, 23, 59, 59, 1), "1999-12-31T23:59:59.000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.toIso(), c.text);
    EXPECT_EQ(LocalDateTime::parse(c.text), c.value) << c.text;
  }
}

TEST(LocalDateTimeTest, ParsesDateAloneAndOtherIsoForms) {
  EXPECT_EQ(LocalDateTime::parse("2024-03-05"), LocalDateTime::fromParts(2024, 3, 5));
  EXPECT_EQ(LocalDateTime::parse("2024-03-05 10:20"), LocalDateTime::fromParts(2024, 3, 5, 10, 20));
  // The digits are a decimal fraction, not a count: .5 is 500000 microseconds.
  EXPECT_EQ(LocalDateTime::parse("2024-03-05T10:20:30.5"), LocalDateTime::fromParts(2024, 3, 5, 10, 20, 30, 500000));
  // The seventh digit is cut off, not rounded, or the result would be 123457.
  EXPECT_EQ(LocalDateTime::parse("2024-03-05T10:20:30.1234567"),
            LocalDateTime::fromParts(2024, 3, 5, 10, 20, 30, 123456));
}

TEST(LocalDateTimeTest, RejectsInvalidText) {
  // Some of these have the right shape and fail on their values, such as 30 February, month 13 and
  // hour 25; "2024-03-05X" fails on what follows a good date.
  for (const char* text : {"", "yesterday", "2024-02-30", "2024-13-01", "2024-03-05T25:00", "2024-03-05X"}) {
    EXPECT_FALSE(LocalDateTime::tryParse(text).has_value()) << text;
  }
  // A text longer than any date-time is refused before it is matched.
  EXPECT_FALSE(LocalDateTime::tryParse("2024-03-05T10:20:30." + std::string(100'000, '1')).has_value());
  EXPECT_THROW(LocalDateTime::parse("nope"), FormatError);
}

TEST(LocalDateTimeTest, DisplayPatterns) {
  const auto t = LocalDateTime::fromParts(2024, 3, 5, 9, 7, 3);
  EXPECT_EQ(t.format("MMM d, yyyy"), "Mar 5, 2024");
  EXPECT_EQ(t.format("MMM d, yyyy · HH:mm"), "Mar 5, 2024 · 09:07");
  EXPECT_EQ(t.format("MMM d, HH:mm"), "Mar 5, 09:07");
  EXPECT_EQ(t.format("MMM d, yyyy · HH:mm:ss"), "Mar 5, 2024 · 09:07:03");
}

TEST(LocalDateTimeTest, CalendarArithmetic) {
  const auto t = LocalDateTime::fromParts(2024, 2, 28, 18, 30);
  // 2024 is a leap year, so 48 hours from 28 February pass over the 29th and end on 1 March.
  EXPECT_EQ(t + std::chrono::hours(24 * 2), LocalDateTime::fromParts(2024, 3, 1, 18, 30));
  EXPECT_EQ(t.startOfDay(), LocalDateTime::fromParts(2024, 2, 28));
  // Counted from 1970 this time is negative, and rounding toward zero would give 1970-01-01; the
  // start of the day must round down.
  EXPECT_EQ(LocalDateTime::fromParts(1969, 12, 31, 23).startOfDay(), LocalDateTime::fromParts(1969, 12, 31));
  EXPECT_EQ(LocalDateTime::fromParts(2024, 3, 4).weekday(), 1);  // a Monday
  // Ordering goes down to a single microsecond.
  EXPECT_LT(LocalDateTime::fromParts(2024, 1, 1), LocalDateTime::fromParts(2024, 1, 1, 0, 0, 0, 1));
}

}  // namespace
}  // namespace kivo
