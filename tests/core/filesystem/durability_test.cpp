#include "core/filesystem/durability.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// A directory the file system refuses to fsync (procfs answers EINVAL) is
// taken at its word; a sync that cannot even start is an error.
TEST(DurabilityTest, ARefusedDirectorySyncIsIgnoredAndAFailedOneReported) {
#ifndef _WIN32  // procfs
  EXPECT_NO_THROW(syncDirectory("/proc"));
#endif
  test::TempDir dir;
  EXPECT_NO_THROW(syncDirectory(dir.path()));
  EXPECT_THROW(syncDirectory(dir / "missing"), fs::filesystem_error);
  EXPECT_THROW(syncFileSystemOf(dir / "missing"), fs::filesystem_error);
  EXPECT_THROW(syncFile(dir / "missing"), fs::filesystem_error);
}

TEST(DurabilityTest, PublishTreeRenamesTheWholeTreeAndFailsOnAnExistingFolder) {
  test::TempDir dir;
  test::writeFile(dir / ".staging/files/a/b.txt", "b");
  publishTree(dir / ".staging", dir / "published");
  EXPECT_EQ(test::readText(dir / "published/files/a/b.txt"), "b");
  EXPECT_FALSE(fs::exists(dir / ".staging"));

  test::writeFile(dir / ".other/x", "x");
  test::writeFile(dir / "taken/y", "y");
  EXPECT_THROW(publishTree(dir / ".other", dir / "taken"), fs::filesystem_error);
  EXPECT_TRUE(fs::exists(dir / ".other/x"));
}

TEST(DurabilityTest, CreateDirectoriesDurablyMakesEveryMissingLevel) {
  test::TempDir dir;
  createDirectoriesDurably(dir / "a/b/c");
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_NO_THROW(createDirectoriesDurably(dir / "a/b/c"));  // already there
  test::writeFile(dir / "file", "f");
  EXPECT_THROW(createDirectoriesDurably(dir / "file/d"), fs::filesystem_error);
}

}  // namespace
}  // namespace kivo
