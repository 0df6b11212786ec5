#include "domain/workflows/goal_completion.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(GoalCompletionTest, RoundsHalvesAwayFromZero) {
  struct Case {
    std::int64_t completed, open, percent;
  };
  const Case cases[] = {
      {0, 0, 0},    // no goals at all
      {1, 3, 25},   // 3 open and 1 completed
      {1, 2, 33},   // 33.3
      {2, 1, 67},   // 66.7
      {1, 1, 50},
      {1, 7, 13},   // 12.5 rounds up
      {7, 1, 88},   // 87.5 rounds up
      {3, 0, 100},
      {0, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(completionPercent(c.completed, c.open), c.percent) << c.completed << " of " << c.completed + c.open;
  }
}

}  // namespace
}  // namespace kivo
