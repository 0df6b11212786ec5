/*
 * Checks how byte counts become readable text, at the borders between units and between one
 * decimal and none.
 */
#include "domain/services/disk_usage.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(DiskUsageTest, ReadableForm) {
  // TB is 2^40, so INT64_MAX, just under 2^63, rounds to 2^23 = 8388608 TB; no larger unit is
  // used.
  constexpr std::int64_t KB = 1024, MB = KB * KB, TB = MB * MB;
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0.0 B"},
      {99, "99.0 B"},
      {100, "100 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.3 KB"},  // 1.25: the half rounds up
      {1536, "1.5 KB"},
      {100 * KB, "100 KB"},
      {100 * KB - 1, "100.0 KB"},  // 99.999 KB: decimals are chosen before rounding
      {MB - 1, "1024 KB"},
      {MB, "1.0 MB"},
      {5 * TB * KB, "5120 TB"},
      {INT64_MAX, "8388608 TB"},
  };
  for (const auto& [bytes, readable] : cases) {
    EXPECT_EQ((DiskUsage{bytes, 0}.readable()), readable) << bytes;
  }
}

}  // namespace
}  // namespace kivo
