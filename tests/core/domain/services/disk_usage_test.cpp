/*
 * Tests how byte counts are turned into text, with tables of inputs and expected strings. The
 * cases sit at the borders where the unit or the number of decimals changes.
 */
#include "domain/services/disk_usage.h"

#include <tuple>

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(DiskUsageTest, ReadableForm) {
  constexpr std::int64_t KB = 1024, MB = KB * KB, TB = MB * MB;
  // Values below 100 get one decimal, others none, and the unit is fixed before rounding: MB - 1
  // is 1023.999 KB and shows as 1024 KB. TB is the largest unit, so 5 * 1024 TB stays 5120 TB.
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

TEST(DiskUsageTest, ReadableWithDiskSpaceAddsTheSpaceTakenWhereItShowsDifferently) {
  constexpr std::int64_t MB = 1024 * 1024, GB = MB * 1024;
  // The second size is added only if its text differs: 5 GB less 1000 bytes still reads 5.0 GB.
  const std::tuple<std::int64_t, std::int64_t, const char*> cases[] = {
      {1288490189, 380 * MB, "1.2 GB, 380 MB on disk"},
      {5 * GB, 5 * GB, "5.0 GB"},
      {5 * GB, 5 * GB - 1000, "5.0 GB"},  // shows the same
      {100, 0, "100 B, 0.0 B on disk"},
  };
  for (const auto& [bytes, onDisk, text] : cases) {
    EXPECT_EQ((DiskUsage{bytes, 1, onDisk}.readableWithDiskSpace()), text) << bytes << " " << onDisk;
  }
}

}  // namespace
}  // namespace kivo
