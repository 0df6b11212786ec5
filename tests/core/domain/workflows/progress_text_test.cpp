/*
 * Pins the wording of a progress line, from the file counts to the estimate of the time left.
 */
#include "domain/workflows/progress_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using namespace std::chrono_literals;

TEST(ProgressTextTest, CountsThenTimeLeftInWords) {
  struct Case {
    WorkProgress progress;
    std::optional<std::chrono::seconds> left;
    const char* text;
  };
  // At most two units are named: 125 s is 2 × 60 + 5, and 3720 s is 3600 + 2 × 60. Without an
  // estimate the text ends after the counts.
  const Case cases[] = {
      {{"", 120, 2000, 0, 0}, std::nullopt, "120/2,000 files"},
      {{"", 1, 2, 0, 0}, 0s, "1/2 files \u00b7 less than a second left"},
      {{"", 1, 2, 0, 0}, 42s, "1/2 files \u00b7 about 42 s left"},
      {{"", 1, 2, 0, 0}, 125s, "1/2 files \u00b7 about 2 min 5 s left"},
      {{"", 1, 2, 0, 0}, 3720s, "1/2 files \u00b7 about 1 h 2 min left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressText(c.progress, c.left), c.text);
  }
}

}  // namespace
}  // namespace kivo
