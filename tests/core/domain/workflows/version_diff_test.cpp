/*
 * Checks how two copies of a file are compared row by row, first on contents held in memory and
 * then on copies stored under two versions of a project. The table sends each pair through
 * diffLines and makeDiff and expects one string whose rows start with two spaces, "- " or "+ ".
 * The fixture tests write the copies straight to disk and expect the same format from
 * compareSnapshotFile.
 */
#include "domain/workflows/version_diff.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using namespace std::string_literals;

std::optional<BoundedContent> text(std::string bytes, bool cut = false) {
  return BoundedContent{std::move(bytes), cut};
}
// No copy at all, which differs from text(""): an empty copy still counts as one empty line.
const std::optional<BoundedContent> kAbsent;

TEST(VersionDiffTest, RowsOfTwoCopies) {
  struct Case {
    const char* label;
    std::optional<BoundedContent> first, second;
    std::string rows;
  };
  const Case cases[] = {
      {"insertion shifts every later line", text("a\nb\nc"), text("a\nx\nb\nc"),
       "  a\n- b\n+ x\n- c\n+ b\n+ c"},
      {"identical", text("a\nb\nc"), text("a\nb\nc"), "  a\n  b\n  c"},
      {"only in the second", kAbsent, text("x\ny"), "- <file absent>\n+ x\n+ y"},
      {"only in the first", text("x\ny"), kAbsent, "- x\n+ <file absent>\n- y"},
      {"final line feed added", text("a"), text("a\n"), "  a\n+ "},
      {"empty copies", text(""), text(""), "  "},
      {"line endings", text("a\r\nb\r\n"), text("a\nb\n"), "- a\r\n+ a\n- b\r\n+ b\n  "},
      {"trailing space", text("a "), text("a"), "- a \n+ a"},
      {"two different binaries", text("x\0y"s), text("z\0"s), "  <binary file>"},
      {"binary becomes text", text("\0"s), text("t"), "- <binary file>\n+ t"},
      {"malformed bytes replaced", text("caf\xE9"), text("caf\xC3\xA9"), "- caf\xEF\xBF\xBD\n+ caf\xC3\xA9"},
      {"too large on one side", text("abc", true), text("abc"), "- <file too large>\n+ abc"},
      {"too large on both sides", text("abc", true), text("xyz", true), "  <file too large>"},
      {"a zero byte in the read prefix wins", text("a\0"s, true), text("a"), "- <binary file>\n+ a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(makeDiff(diffLines(c.first), diffLines(c.second)), c.rows);
  }
}

TEST(VersionDiffTest, FileListIsTheSortedUnion) {
  const FileHashes first{{"src/b.txt", "1"}, {"README.md", "2"}};
  const FileHashes second{{"a.txt", "3"}, {"README.md", "4"}};
  // README.md is in both maps but listed once, and precedes a.txt because uppercase letters sort
  // first in byte order.
  EXPECT_EQ(compareFileList(first, second), (std::vector<std::string>{"README.md", "a.txt", "src/b.txt"}));
}

class CompareSnapshotFileTest : public test::VaultTest {
 protected:
  fs::path files(const std::string& version) { return vaultRoot() / "projects/p/versions" / version / "files"; }
};

TEST_F(CompareSnapshotFileTest, ReadsBothStoredCopies) {
  test::writeFile(files("1.0.0") / "src/a.txt", "one\ntwo");
  test::writeFile(files("1.1.0") / "src/a.txt", "one\n2");
  EXPECT_EQ(compareSnapshotFile(vault().paths(), "p", "1.0.0", "1.1.0", "src/a.txt"), "  one\n- two\n+ 2");

  // A missing copy or version reads as absent and leaves no version directory behind.
  EXPECT_EQ(compareSnapshotFile(vault().paths(), "p", "1.0.0", "9.9.9", "src/a.txt"), "- one\n+ <file absent>\n- two");
  EXPECT_FALSE(fs::exists(vaultRoot() / "projects/p/versions/9.9.9"));
}

TEST_F(CompareSnapshotFileTest, ReadsOnlyTheLimitOfALargeCopy) {
  // One byte past the limit is enough for the placeholder to replace the whole content.
  test::writeFile(files("1.0.0") / "big.txt", std::string(kMaxReadBytes + 1, 'a'));
  test::writeFile(files("1.1.0") / "big.txt", "small");
  EXPECT_EQ(compareSnapshotFile(vault().paths(), "p", "1.0.0", "1.1.0", "big.txt"), "- <file too large>\n+ small");
}

TEST_F(CompareSnapshotFileTest, RefusesUnsafePaths) {
  test::writeFile(vaultRoot() / "projects/p/meta.json", "{}");
  // No copy is stored for these versions, and a missing copy reads as absent, so the exception
  // must come from the path itself.
  for (const char* path : {"../../meta.json", "/etc/passwd", "a//b", "a\\..\\b", ""}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(compareSnapshotFile(vault().paths(), "p", "1.0.0", "1.1.0", path), GeneralError);
  }
}

}  // namespace
}  // namespace kivo
