/*
 * Checks reading a file up to a byte limit, with a flag that tells whether more followed.
 */
#include "core/filesystem/bounded_read.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(BoundedReadTest, ReadsAtMostTheLimitAndNotesTheCut) {
  test::TempDir dir;
  struct Case {
    const char* content;
    BoundedContent expected;
  };
  const Case cases[] = {
      {"", {"", false}},
      {"abc", {"abc", false}},
      {"abcd", {"abcd", false}},  // exactly the limit
      {"abcde", {"abcd", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    test::writeFile(dir / "f", c.content);
    // With limit 4, "abcd" is complete and "abcde" is cut, so filling the limit does not by itself
    // mean a cut.
    EXPECT_EQ(readBounded(dir / "f", 4), c.expected);
  }
}

TEST(BoundedReadTest, MissingIsNothingAndOtherFailuresThrow) {
  test::TempDir dir;
  test::writeFile(dir / "file", "x");
  EXPECT_EQ(readBounded(dir / "none"), std::nullopt);
  // A path that runs through a regular file counts as missing too.
  EXPECT_EQ(readBounded(dir / "file/below"), std::nullopt);
  // A directory exists but has no bytes to read, so it is an error and not a missing file.
  EXPECT_THROW(readBounded(dir.path()), fs::filesystem_error);
}

}  // namespace
}  // namespace kivo
