/*
 * Checks the message given for a path that breaks a file system limit, and that a fitting path
 * gives none.
 */
#include "core/filesystem/path_limits.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(PathLimitsTest, APathFitsWhenItIsShorterThanThePathLimitAndEachNameWithinTheNameLimit) {
  // The path limit itself is already too long: 14 + 1 + 17 = 32 bytes is refused with 31 allowed,
  // whereas a name may use all 8 bytes of its limit.
  const PathLimits limits{.pathBytes = 32, .nameBytes = 8};
  const struct {
    const char* root;
    const char* relative;
    std::optional<std::string> problem;
  } cases[] = {
      {"/vault", "a/b.txt", std::nullopt},
      {"/vault", "abcdefgh/12345678/x", std::nullopt},  // 6 + 1 + 19 = 26 bytes, names of 8
      {"/vault/project", "abcdefgh/12345678", "its path would be 32 bytes long, and the file system allows 31"},
      {"/vault", "abcdefghi/x", "the name \"abcdefghi\" is 9 bytes long, and the file system allows 8"},
      {"/vault", "x/abcdefghi", "the name \"abcdefghi\" is 9 bytes long, and the file system allows 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(pathLimitProblem(c.root, c.relative, limits), c.problem);
  }
}

}  // namespace
}  // namespace kivo
