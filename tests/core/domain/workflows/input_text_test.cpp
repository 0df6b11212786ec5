/*
 * Comma lists are split, trimmed and stripped of empty parts, while order and duplicates are kept.
 */
#include "domain/workflows/input_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(InputTextTest, SplitTags) {
  struct Case {
    std::string_view text;
    std::vector<std::string> tags;
  };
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

}  // namespace
}  // namespace kivo
