/*
 * Checks the helpers that turn typed text into values: splitting a comma list, trimming
 * whitespace, and reading a whole number, where unfit text gives no value.
 */
#include "core/support/input_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(InputTextTest, SplitTags) {
  struct Case {
    std::string_view text;
    std::vector<std::string> tags;
  };
  // Pieces are trimmed and empty ones dropped, but order and duplicates stay, as the two "ui" in
  // the first case show.
  const Case cases[] = {
      {" ui, ,desktop,ui ", {"ui", "desktop", "ui"}},
      {"ui, fix,, ui", {"ui", "fix", "ui"}},
      {"", {}},
      {" , ,", {}},
      {"one", {"one"}},
      {"\ta b\n", {"a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitCommaList(c.text), c.tags);
  }
}

TEST(InputTextTest, Trimmed) {
  EXPECT_EQ(trimmed("  a b \r\n"), "a b");
  EXPECT_EQ(trimmed(" \t "), "");
}

TEST(InputTextTest, ParseWholeNumber) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> number;
  };
  // After trimming, the whole text must be an optional sign and decimal digits. INT64_MAX is still
  // read; one more gives no value instead of wrapping round.
  const Case cases[] = {
      {"5", 5},          {" 90\n", 90},    {"+7", 7},          {"-3", -3},          {"0", 0},
      {"abc", {}},       {"", {}},         {"  ", {}},         {"1.5", {}},         {"1e3", {}},
      {"0x10", {}},      {"12abc", {}},    {"+", {}},          {"+-3", {}},         {"- 3", {}},
      {"9223372036854775807", INT64_MAX},  {"9223372036854775808", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseWholeNumber(c.text), c.number);
  }
}

}  // namespace
}  // namespace kivo
