/*
 * Checks the arithmetic that places versions on the map and zooms it; the functions are pure, so
 * the tests need no window.
 */
#include "domain/workflows/version_map_layout.h"

#include <gtest/gtest.h>

namespace kivo::version_map {
namespace {

TEST(VersionMapLayoutTest, CanvasWidthTakesTheLargerOfViewAndVersions) {
  struct Case {
    double available;
    int count;
    double width;
  };
  // The larger of count × 290 + 100 and available − 40 wins: a single version gives 390, so the
  // view's 960 is used.
  const Case cases[] = {
      {1000, 3, 970},   // 290 × 3 + 100
      {2000, 3, 1960},  // 2000 − 40
      {1000, 1, 960},
      {1000, 30, 8800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available << " px, " << c.count << " versions");
    EXPECT_EQ(canvasWidth(c.available, c.count), c.width);
  }
}

TEST(VersionMapLayoutTest, BoxesAndBaseLine) {
  EXPECT_EQ(boxX(0), 20);
  // 20 + 2 × 290.
  EXPECT_EQ(boxX(2), 600);
  EXPECT_EQ(lineEndX(1), kLineStartX);  // one version: a line of zero length
  EXPECT_EQ(lineEndX(3), 720);
}

TEST(VersionMapLayoutTest, ZoomStaysWithinItsLimits) {
  double scale = 1;
  // Twenty steps go well past the limit, so the result must be the limit exactly.
  for (int step = 0; step < 20; ++step) scale = zoomedScale(scale, kZoomInFactor);
  EXPECT_EQ(scale, kMaxScale);
  for (int step = 0; step < 20; ++step) scale = zoomedScale(scale, kZoomOutFactor);
  EXPECT_EQ(scale, kMinScale);
  EXPECT_DOUBLE_EQ(zoomedScale(1, kZoomInFactor), 1.18);
}

TEST(VersionMapLayoutTest, WheelDirectionPicksTheFactor) {
  EXPECT_EQ(wheelZoomFactor(120), kWheelUpFactor);
  EXPECT_EQ(wheelZoomFactor(-120), kWheelDownFactor);
  // Only a positive delta zooms in; zero counts as down.
  EXPECT_EQ(wheelZoomFactor(0), kWheelDownFactor);
}

}  // namespace
}  // namespace kivo::version_map
