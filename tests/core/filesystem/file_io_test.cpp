#include "core/filesystem/file_io.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(FileIoTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const fs::path target = dir / "sub/meta.json";
  atomicWrite(target, "first");  // target and parent do not exist yet
  EXPECT_EQ(test::readText(target), "first");
  atomicWrite(target, "second");
  EXPECT_EQ(test::readText(target), "second");
  EXPECT_FALSE(fs::exists(dir / "sub/meta.json.tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
}

#ifndef _WIN32  // a full disk is imitated by RLIMIT_FSIZE
TEST(FileIoTest, FailedWriteKeepsTheOldContent) {
  test::TempDir dir;
  const fs::path target = dir / "meta.json";
  atomicWrite(target, "kept");
  {
    const test::FileSizeLimit full(2);  // as on a full disk, the new content cannot be written
    EXPECT_THROW(atomicWrite(target, "lost"), fs::filesystem_error);
  }
  EXPECT_EQ(test::readText(target), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temporary left
}
#endif

TEST(FileIoTest, ReadAndAppend) {
  test::TempDir dir;
  // A missing file is an empty optional for one reader and an exception for the other, while an
  // append creates it.
  EXPECT_FALSE(readFileIfExists(dir / "none").has_value());
  EXPECT_THROW(readFile(dir / "none"), fs::filesystem_error);
  appendAndSync(dir / "log", "a\n");
  appendAndSync(dir / "log", "b\n");
  EXPECT_EQ(readFileIfExists(dir / "log"), "a\nb\n");
}

}  // namespace
}  // namespace kivo
