#include "core/support/byte_size_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ByteSizeTextTest, UnitsAndOneDecimal) {
  constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.3 KB"},              // 1.25: a tie rounds up
      {1048575, "1024.0 KB"},        // rounded, not carried into MB
      {1048576, "1.0 MB"},
      {5 * 1048576 + 104858, "5.1 MB"},
      {kGiB, "1.0 GB"},
      {1536 * kGiB, "1536.0 GB"},    // no unit above GB
      {-5, "0 B"},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(byteSizeText(bytes), text);
  }
}

}  // namespace
}  // namespace kivo
