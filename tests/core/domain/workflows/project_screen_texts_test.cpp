/*
 * Pins the wording of the project screen's notices, including how counts and sizes are formatted.
 */
#include "domain/workflows/project_screen_texts.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ProjectScreenTextsTest, BannerCountsTakeThePluralUnlessExactlyOne) {
  EXPECT_EQ(changesBannerText(0), "0 changes detected in the working folder.");
  EXPECT_EQ(changesBannerText(1), "1 change detected in the working folder.");
  EXPECT_EQ(changesBannerText(2), "2 changes detected in the working folder.");
}

TEST(ProjectScreenTextsTest, NoticesNameTheirCounts) {
  EXPECT_EQ(integrityWarningText(5), "Integrity warning: 5 issue(s) found.");
  // Sizes are divided by 1024: 1536 / 1024 = 1.5.
  EXPECT_EQ(diskUsageText({.bytes = 1536, .files = 3}), "1.5 KB\n3 files in the Kivo vault.");
}

TEST(ProjectScreenTextsTest, LiveUpdatesLineNamesTheLimitAndIsEmptyWithoutOne) {
  EXPECT_EQ(liveUpdatesLimitedText("the limit on open files was reached"),
            "Live updates limited: the limit on open files was reached");
  // An empty reason gives an empty line rather than a bare prefix, so the caller can test the text
  // itself.
  EXPECT_EQ(liveUpdatesLimitedText(""), "");
}

}  // namespace
}  // namespace kivo
