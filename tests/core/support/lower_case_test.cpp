/*
 * Checks that lowerCase lowers letters of several scripts in UTF-8 text and keeps the rest, even
 * broken bytes.
 */
#include "core/support/lower_case.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(LowerCaseTest, LowersLettersAndKeepsEverythingElse) {
  struct Case {
    const char* label;
    std::string text, lowered;
  };
  // The sign × sits among the Latin-1 capitals yet must stay. The split literals keep B from being
  // read as a hex digit of \xC3.
  const Case cases[] = {
      {"ascii", "API-Client 2.0", "api-client 2.0"},
      {"latin-1", "ÜBER Ça ÀÉÎ ×", "über ça àéî ×"},
      {"latin extended-a", "ŁÓDŹ ŠKODA İ", "łódź škoda i"},
      {"greek and cyrillic", "ΑΘΗΝΑ МОСКВА Ё", "αθηνα москва ё"},
      {"already lower and symbols", "déjà vu — ✓ 日本", "déjà vu — ✓ 日本"},
      {"broken utf-8 kept", "A\xC3" "B\xFF", "a\xC3" "b\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lowerCase(c.text), c.lowered) << c.label;
  }
}

}  // namespace
}  // namespace kivo
