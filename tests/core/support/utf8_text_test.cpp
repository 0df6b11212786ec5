/*
 * Checks UTF-8 handling in three ways: how far a text is valid, what a lossy decode makes of
 * broken bytes, and a plain yes or no for a whole text. The first table sends each input through
 * both the check and the decoder.
 */
#include "core/support/utf8_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(Utf8TextTest, ChecksAndDecodesByMaximalSubparts) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    const char* label;
    std::string bytes;
    // Counts bytes, not characters: the 2, 3 and 4 byte sequences of the second case give 9.
    std::size_t validLength;
    // True only where more bytes could still complete the sequence: E2 82 at the end of the text,
    // but not E2 82 followed by "x".
    bool endsMidSequence;
    // E2 82 begins a valid sequence and becomes one U+FFFD. In E0 80 AF the 80 may not follow E0,
    // so each byte gets its own.
    std::string lossy;
  };
  const Case cases[] = {
      {"ascii", "abc", 3, false, "abc"},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 9, false, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"lone Latin-1 byte", "caf\xE9!", 3, false, "caf" + r + "!"},
      {"cut at the end", "a\xE2\x82", 1, true, "a" + r},
      {"cut four-byte", "\xF0\x9F\x98", 0, true, r},
      {"broken inside", "\xE2\x82x", 0, false, r + "x"},
      {"overlong", "\xC0\xAF", 0, false, r + r},
      {"overlong three-byte", "\xE0\x80\xAF", 0, false, r + r + r},
      {"surrogate", "\xED\xA0\x80", 0, false, r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, false, r + r + r + r},
      {"stray continuation", "\x80" "a", 0, false, r + "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Utf8Check check = checkUtf8(c.bytes);
    EXPECT_EQ(check.validLength, c.validLength);
    EXPECT_EQ(check.endsMidSequence, c.endsMidSequence);
    EXPECT_EQ(decodeUtf8Lossy(c.bytes), c.lossy);
  }
}

TEST(Utf8TextTest, ValidatesWholeTexts) {
  struct Case { std::string text; bool valid; };
  const Case cases[] = {
      {"", true}, {"plain/ascii.txt", true}, {"\xC3\xA9t\xC3\xA9", true}, {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true}, {"\xF4\x8F\xBF\xBF", true},
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xC3", false},              // truncated
      {"\x80", false}, {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace kivo
