/*
 * Checks how version texts become SemanticVersion values, how those values compare, hash and
 * print, and how nextVersion steps them. Parsing comes first in the chain: the ordering tests feed
 * it texts and compare the results, and nextVersion takes text too, so its parse failures reach
 * the caller as the same FormatError. Overflow is split in two: a component too large to read is a
 * FormatError, while a bump that has no room left is a StateError.
 */
#include "data/models/semantic_version.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/services/next_version.h"

namespace kivo {
namespace {

// The largest component that still parses. One more is refused by the parser, and bumping a
// component that already holds it must fail.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(SemanticVersionTest, ParsesCanonicalTextAfterTrimming) {
  struct Case { const char* text; SemanticVersion expected; };
  const Case cases[] = {
      {"0.0.0", {0, 0, 0}},
      {"1.2.3", {1, 2, 3}},
      {"  1.2.3  ", {1, 2, 3}},
      {"1.2.3\n", {1, 2, 3}},
      {"\t10.20.30\r\n", {10, 20, 30}},
      {"9223372036854775807.0.1", {kMax, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SemanticVersion::parse(c.text), c.expected);
  }
  EXPECT_EQ(SemanticVersion::parse("1.10.0").toString(), "1.10.0");
}

TEST(SemanticVersionTest, RejectsEverythingElseWithTheUntrimmedInput) {
  const char* cases[] = {
      "", "   ", "1.2", "1.2.3.4", "v1.2.3", "1.2.3-beta", "01.2.3", "00.1.0", "1.02.0", "1.2.00",
      "1. 2.3", "1 .2.3", "1.2.3 x", "1..3", ".1.2", "1.2.", "-1.2.3", "+1.2.3", "1.2.x", "١.٢.٣",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      SemanticVersion::parse(text);
      // Without this line a text that parses would pass unnoticed, because the check on the
      // message runs only in the handler.
      ADD_FAILURE() << "parsed";
    } catch (const FormatError& error) {
      EXPECT_EQ(error.message(), std::string("Invalid semantic version: ") + text);
    }
  }
  try {
    SemanticVersion::parse(" x ");
    ADD_FAILURE() << "parsed";
  } catch (const FormatError& error) {
    // The two spaces after the colon are one from the message and one from the input, which shows
    // that the text is quoted as given and not as trimmed.
    EXPECT_EQ(displayText(error), "FormatException: Invalid semantic version:  x ");
  }
}

TEST(SemanticVersionTest, ComponentBeyondSixtyFourBitsIsAFormatError) {
  // The first text is the 64-bit maximum plus one. The last is 2 to the power 64, which a
  // conversion that wraps would read as 0 and accept.
  for (const char* text : {"9223372036854775808.0.0", "1.99999999999999999999.0", "0.0.18446744073709551616"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(SemanticVersion::parse(text), FormatError);
  }
}

TEST(SemanticVersionTest, OrdersNumericallyComponentByComponent) {
  struct Case { const char* low; const char* high; };
  // Pairs such as 1.9.9 and 1.10.0 catch a comparison of texts, which would put "1.10.0" first
  // because '1' sorts before '9'.
  const Case cases[] = {
      {"1.9.9", "1.10.0"}, {"1.99.99", "2.0.0"}, {"2.0.0", "10.0.0"}, {"1.9.3", "1.10.0"},
      {"0.0.9", "0.0.10"}, {"0.0.0", "0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.low) + " < " + c.high);
    const auto low = SemanticVersion::parse(c.low);
    const auto high = SemanticVersion::parse(c.high);
    EXPECT_EQ(low.compareTo(high), -1);
    EXPECT_EQ(high.compareTo(low), 1);
    EXPECT_LT(low, high);
  }
  const auto a = SemanticVersion::parse("1.2.3");
  const auto b = SemanticVersion::parse(" 1.2.3 ");
  EXPECT_EQ(a.compareTo(b), 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<SemanticVersion>{}(a), std::hash<SemanticVersion>{}(b));
  // Both versions hold the numbers 1, 2 and 3, so a hash that merely added the components would
  // give 6 twice and fail here.
  EXPECT_NE(std::hash<SemanticVersion>{}(a), std::hash<SemanticVersion>{}(SemanticVersion{3, 2, 1}));
}

TEST(NextVersionTest, BumpsResetLowerComponents) {
  struct Case { const char* current; VersionBump bump; const char* expected; };
  const Case cases[] = {
      {"1.9.9", VersionBump::patch, "1.9.10"},
      {"1.9.9", VersionBump::minor, "1.10.0"},
      {"1.9.9", VersionBump::major, "2.0.0"},
      {"0.1.0", VersionBump::patch, "0.1.1"},
      {" 0.0.0\n", VersionBump::minor, "0.1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " " + std::string(name(c.bump)));
    EXPECT_EQ(nextVersion(c.current, c.bump).toString(), c.expected);
  }
}

TEST(NextVersionTest, PropagatesParseErrorsAndRefusesToWrapAround) {
  try {
    nextVersion("1.2", VersionBump::patch);
    ADD_FAILURE() << "no error";
  } catch (const FormatError& error) {
    EXPECT_EQ(error.message(), "Invalid semantic version: 1.2");
  }
  EXPECT_THROW(nextVersion("1.2.9223372036854775807", VersionBump::patch), StateError);
  EXPECT_THROW(nextVersion("1.9223372036854775807.5", VersionBump::minor), StateError);
  EXPECT_THROW(nextVersion("9223372036854775807.0.0", VersionBump::major), StateError);
  // Only the bumped component needs room to grow: the patch is at its maximum, but a minor bump
  // resets it to 0.
  EXPECT_EQ(nextVersion("1.2.9223372036854775807", VersionBump::minor).toString(), "1.3.0");
}

TEST(VersionBumpTest, NamesRoundTrip) {
  for (const auto bump : {VersionBump::major, VersionBump::minor, VersionBump::patch}) {
    EXPECT_EQ(versionBumpFromName(name(bump)), bump);
  }
  EXPECT_EQ(versionBumpFromName("Major"), std::nullopt);
}

}  // namespace
}  // namespace kivo
