/*
 * Checks the line diff of two texts in its two forms: unified hunks, and side-by-side rows with
 * the changed words marked. Both come from one diffTexts call, whose last argument sets how many
 * unchanged lines surround a change. The word marking is also tested alone through diffWords.
 */
#include "domain/workflows/text_diff.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Both ends are included, so numberedLines(1, 20) gives twenty lines, each ended by a line feed.
std::string numberedLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(TextDiffTest, UnifiedHunks) {
  struct Case {
    const char* label;
    std::string oldText, newText;
    std::size_t context;
    std::string hunks;
  };
  std::string edited = numberedLines(1, 20);
  // The lengths 7 here and 8 below count the line feed, so each replacement swaps exactly one
  // whole line.
  edited.replace(edited.find("line 2\n"), 7, "line two\n");
  edited.replace(edited.find("line 19\n"), 8, "line nineteen\n");
  const Case cases[] = {
      {"equal texts", "a\nb\n", "a\nb\n", 3, ""},
      {"empty files", "", "", 3, ""},
      {"insertion at the start", "b\nc\n", "a\nb\nc\n", 3, "@@ -1,2 +1,3 @@\n+a\n b\n c\n"},
      {"into an empty file", "", "x\n", 3, "@@ -0,0 +1 @@\n+x\n"},
      {"everything removed", "x\ny\n", "", 3, "@@ -1,2 +0,0 @@\n-x\n-y\n"},
      {"insertion in the middle keeps the rest", "a\nb\nc\n", "a\nx\nb\nc\n", 0, "@@ -1,0 +2 @@\n+x\n"},
      {"windows line endings differ from unix ones", "a\r\nb\r\n", "a\nb\n", 3,
       "@@ -1,2 +1,2 @@\n-a\r\n-b\r\n+a\n+b\n"},
      {"a final line feed added", "a\nb", "a\nb\n", 3,
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
      {"distant changes make two hunks", numberedLines(1, 20), edited, 2,
       "@@ -1,4 +1,4 @@\n line 1\n-line 2\n+line two\n line 3\n line 4\n"
       "@@ -17,4 +17,4 @@\n line 17\n line 18\n-line 19\n+line nineteen\n line 20\n"},
      {"close changes share one hunk", numberedLines(1, 20), edited, 10,
       "@@ -1,20 +1,20 @@\n line 1\n-line 2\n+line two\n" + [] {
         std::string middle;
         for (int i = 3; i <= 18; ++i) middle += " line " + std::to_string(i) + "\n";
         return middle;
       }() + "-line 19\n+line nineteen\n line 20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(unifiedHunksText(diffTexts(c.oldText, c.newText, c.context)), c.hunks);
  }
}

TEST(TextDiffTest, CountsAndNumbersLines) {
  const TextDiff diff = diffTexts("a\nb\nc\n", "a\nB\nc\nd\n");
  EXPECT_EQ(diff.removedLines, 1u);
  EXPECT_EQ(diff.addedLines, 2u);
  ASSERT_EQ(diff.hunks.size(), 1u);
  const std::vector<HunkLine>& lines = diff.hunks[0].lines;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], (HunkLine{LineChange::removed, "b", true, 2, std::nullopt}));
  EXPECT_EQ(lines[2], (HunkLine{LineChange::added, "B", true, std::nullopt, 2}));
  EXPECT_EQ(lines[4], (HunkLine{LineChange::added, "d", true, std::nullopt, 4}));
}

TEST(TextDiffTest, SideBySideRowsPairChangedLinesAndMarkWords) {
  const TextDiff diff = diffTexts("keep\nthe quick fox\nold tail\n", "keep\nthe slow fox\n", 1);
  ASSERT_EQ(diff.hunks.size(), 1u);
  const std::vector<SideBySideRow>& rows = diff.hunks[0].rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].kind, SideBySideRow::Kind::unchanged);
  EXPECT_EQ(rows[1].kind, SideBySideRow::Kind::changed);
  EXPECT_EQ(rows[1].left->text, "the quick fox");
  EXPECT_EQ(rows[1].right->text, "the slow fox");
  // Spans are half-open offsets into the line: "quick" fills 4 to 9 and "slow" 4 to 8.
  EXPECT_EQ(rows[1].leftWords, (std::vector<WordSpan>{{4, 9}}));
  EXPECT_EQ(rows[1].rightWords, (std::vector<WordSpan>{{4, 8}}));
  // Two lines were removed but one was added, so the second removed line has no partner and its
  // right side is empty.
  EXPECT_EQ(rows[2].kind, SideBySideRow::Kind::removed);
  EXPECT_FALSE(rows[2].right.has_value());
}

TEST(TextDiffTest, WordSpansJoinNeighbours) {
  const auto [left, right] = diffWords("a = f(x, y);", "a = g(x);");
  // The comma, the space and "y" are adjacent changes at 7, 8 and 9, so they join into one span.
  EXPECT_EQ(left, (std::vector<WordSpan>{{4, 5}, {7, 10}}));  // "f", ", y"
  EXPECT_EQ(right, (std::vector<WordSpan>{{4, 5}}));          // "g"
}

}  // namespace
}  // namespace kivo
