#include "core/platform/directory_entries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/filesystem/cache_file.h"
#include "core/filesystem/regular_files.h"
#include "core/platform/file_handle.h"
#include "core/platform/file_status.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace kivo {
namespace {

UniqueFd openDir(const fs::path& dir) {
  UniqueFd fd = openDirectory(dir);
  EXPECT_TRUE(fd.ok()) << dir;
  return fd;
}

void makeReadOnly(const fs::path& file) {
  const UniqueFd fd = openFile(file, kOpenWrite);
  ASSERT_TRUE(fd.ok()) << file;
  ASSERT_TRUE(setPermissions(fd.get(), 0444));
}

bool isReadOnlyAt(const fs::path& file) {
  EntryStatus status;
  EXPECT_TRUE(statusAt(file, status)) << file;
  return (status.mode & 0222) == 0;
}

TEST(DirectoryEntriesTest, AListingTellsFilesFromFoldersAndLeavesOutTheDotEntries) {
  test::TempDir dir;
  test::writeFile(dir / "a.txt", "a");
  test::writeFile(dir / "sub/b.txt", "b");
  DirectoryListing listing(openDir(dir.path()));
  ASSERT_TRUE(listing.ok());
  std::map<std::string, EntryType> listed;
  int error = 0;
  while (const ListedEntry* entry = listing.next(error)) listed[entry->name] = entry->type;
  EXPECT_EQ(error, 0);
  ASSERT_EQ(listed.size(), 2u);
  // A file system may leave the type to a status read: unknown is allowed.
  EXPECT_NE(listed.at("a.txt"), EntryType::directory);
  EXPECT_NE(listed.at("sub"), EntryType::regular);
  EXPECT_EQ(listing.next(error), nullptr);  // stays at its end
}

// Stored files are read-only and shared by hard links between snapshots:
// their names are removed and replaced as any other (Windows refuses both
// for a read-only file unless told), and the other names keep the file
// read-only.
TEST(DirectoryEntriesTest, AReadOnlyFileIsRemovedAndReplacedAndItsOtherNamesStayReadOnly) {
  test::TempDir dir;
  test::writeFile(dir / "stored", "shared bytes");
  makeReadOnly(dir / "stored");
  const UniqueFd at = openDir(dir.path());
  ASSERT_TRUE(linkAt(at, "stored", at, "other-snapshot"));

  ASSERT_TRUE(removeAt(at, "stored")) << errno;
  EXPECT_FALSE(fs::exists(dir / "stored"));
  EXPECT_EQ(test::readText(dir / "other-snapshot"), "shared bytes");
  EXPECT_TRUE(isReadOnlyAt(dir / "other-snapshot"));

  test::writeFile(dir / "repaired", "new bytes");
  ASSERT_TRUE(renameAt(at, "repaired", at, "other-snapshot")) << errno;
  EXPECT_EQ(test::readText(dir / "other-snapshot"), "new bytes");
  EXPECT_FALSE(fs::exists(dir / "repaired"));
}

TEST(DirectoryEntriesTest, TheStatusGivesOneIdentityForEveryNameAndTheTimesSet) {
  test::TempDir dir;
  test::writeFile(dir / "a", "12345");
  const UniqueFd at = openDir(dir.path());
  ASSERT_TRUE(linkAt(at, "a", at, "b"));
  constexpr std::int64_t kModified = 1'600'000'000'123'456'700;  // whole 100 ns ticks, as NTFS keeps them
  {
    const UniqueFd file = openFile(dir / "a", kOpenWrite);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(setFileTimes(file.get(), kModified - 1'000'000'000, kModified));
  }
  EntryStatus a, b;
  ASSERT_TRUE(statusAt(at, "a", a));
  ASSERT_TRUE(statusAt(at, "b", b));
  EXPECT_TRUE(a.isRegular());
  EXPECT_TRUE(a.sameFile(b));
  EXPECT_EQ(a.linkCount, 2u);
  EXPECT_EQ(a.sizeBytes, 5);
  EXPECT_EQ(a.modifiedNs, kModified);

  EntryStatus folder;
  ASSERT_TRUE(statusOf(at.get(), folder));
  EXPECT_TRUE(folder.isDirectory());
  EXPECT_FALSE(folder.sameFile(a));
}

// Failures arrive as the errno values the callers test, on every system.
TEST(DirectoryEntriesTest, MissingEntriesAndEntriesOfTheWrongKindGiveTheirErrors) {
  test::TempDir dir;
  test::writeFile(dir / "file", "x");
  fs::create_directory(dir / "folder");
  const UniqueFd at = openDir(dir.path());

  EXPECT_FALSE(openFile(dir / "missing", kOpenRead).ok());
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(openDirectoryAt(at, "file").ok());
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(removeAt(at, "missing"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(makeDirectoryAt(at, "folder"));
  EXPECT_EQ(errno, EEXIST);

  EXPECT_FALSE(openRegularIfThere(at, "folder", dir / "folder"));
  EXPECT_FALSE(openRegularIfThere(at, "missing", dir / "missing"));
  EXPECT_FALSE(statIfThere(at, "missing", dir / "missing"));
  try {
    openRegular(dir / "missing");
    FAIL() << "opened a missing file";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(error.path1(), dir / "missing");
  }
}

// A cache file is replaced by a rename while a reader may hold it mapped.
TEST(DirectoryEntriesTest, AMappedCacheFileIsReplacedWhileItIsMapped) {
  test::TempDir dir;
  replaceCacheFile(dir / "cache.bin", {"old content"});
  const auto mapped = readWholeCacheFile(dir / "cache.bin");
  ASSERT_TRUE(mapped);
  replaceCacheFile(dir / "cache.bin", {"new content"});
  EXPECT_EQ(checkedCacheBody(std::string_view(mapped->first.get(), mapped->second)), "old content");
  const auto replaced = readWholeCacheFile(dir / "cache.bin");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(checkedCacheBody(std::string_view(replaced->first.get(), replaced->second)), "new content");
}

#ifdef _WIN32
// Another program holding a file open without sharing it: tried again for a
// moment, then reported as held open, by name.
TEST(DirectoryEntriesTest, AFileHeldOpenByAnotherProgramIsReportedAsHeldOpen) {
  test::TempDir dir;
  test::writeFile(dir / "held.txt", "x");
  const UniqueFd held(CreateFileW((dir / "held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(removePath(dir / "held.txt"));
  ASSERT_EQ(errno, EBUSY);
  try {
    throwErrno("cannot remove", dir / "held.txt");
  } catch (const fs::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("open in another program"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("held.txt"), std::string::npos) << error.what();
  }
}
#endif

}  // namespace
}  // namespace kivo
