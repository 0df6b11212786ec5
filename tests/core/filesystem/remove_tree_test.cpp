/*
 * Exercises recursive removal where it is hardest: trees deeper than a path can express, links,
 * failing entries and two threads removing the same tree. Results are judged by the returned
 * count, the error and what is left on disk, with the standard library's own removal as the
 * yardstick for ordinary cases.
 */
#include "core/filesystem/remove_tree.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(RemoveTreeTest, RemovesAFolderNestedBeyondPathMaxWithAFewHandles) {
  test::TempDir dir(test::largeTreeBase());
  fs::create_directory(dir / "tree");
  test::makeDeepTree(dir / "tree", test::kDeepTreeDepth);
  {
#ifndef _WIN32  // Windows has no limit of open handles to lower
    // The limit is set relative to the descriptors already open, leaving room for about eight
    // more, so a remover that kept one open per level would run out. It ends with the block,
    // before the directory is checked.
    const test::ScopedFileLimit limit(test::openDescriptorCount() + 8);
#endif
    EXPECT_EQ(removeTree(dir / "tree"), test::kDeepTreeDepth + 2);  // the folders, the file at the bottom, the top
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

#ifndef _WIN32  // named pipes (mkfifo)
TEST(RemoveTreeTest, RemovesLinksButNeverWhatTheyPointTo) {
  test::TempDir dir, outside;
  test::writeFile(outside / "kept/file.txt", "kept");
  test::writeFile(dir / "tree/a/b.txt", "b");
  fs::create_directory_symlink(outside / "kept", dir / "tree/a/linked_dir");
  fs::create_symlink(outside / "kept/file.txt", dir / "tree/linked_file");
  fs::create_symlink(dir / "missing", dir / "tree/dangling");
  ASSERT_EQ(::mkfifo((dir / "tree/a/pipe").c_str(), 0600), 0);
  fs::create_directory_symlink(outside / "kept", dir / "top_link");

  // A link given as the top entry is itself removed and counts as one; its target is not entered.
  EXPECT_EQ(removeTree(dir / "top_link"), 1u);
  // Seven entries: "tree", "a", "b.txt", "linked_dir", "pipe", "linked_file" and "dangling".
  EXPECT_EQ(removeTree(dir / "tree"), 7u);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(test::readText(outside / "kept/file.txt"), "kept");
}
#endif

// Counts and errors are those of std::filesystem::remove_all on the same entry.
TEST(RemoveTreeTest, ReportsAsRemoveAllDoes) {
  struct Case {
    const char* label;
    std::function<fs::path(const fs::path&)> make;  // makes what to remove in a folder; returns its path
  };
  const Case cases[] = {
      {"missing", [](const fs::path& dir) { return dir / "entry"; }},
      {"below a file",
       [](const fs::path& dir) {
         test::writeFile(dir / "file", "x");
         return dir / "file/entry";
       }},
      {"a file",
       [](const fs::path& dir) {
         test::writeFile(dir / "entry", "x");
         return dir / "entry";
       }},
      {"an empty folder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "entry");
         return dir / "entry";
       }},
      {"a small tree",
       [](const fs::path& dir) {
         test::writeFile(dir / "entry/a/b/c.txt", "c");
         test::writeFile(dir / "entry/d.txt", "d");
         fs::create_directories(dir / "entry/e/f");
         fs::create_symlink("a", dir / "entry/link");
         return dir / "entry";
       }},
      {"a name too long", [](const fs::path& dir) { return dir / std::string(300, 'n'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both removers get identical entries in separate directories, since each destroys what it
    // works on.
    test::TempDir ours, theirs;
    const fs::path ourPath = c.make(ours.path());
    const fs::path theirPath = c.make(theirs.path());
    std::error_code ourError, theirError;
    EXPECT_EQ(removeTree(ourPath, ourError), fs::remove_all(theirPath, theirError));
    EXPECT_EQ(ourError, theirError);
    if (theirError) {
      EXPECT_THROW(removeTree(ourPath), fs::filesystem_error);
    } else {
      // The link's own status is asked for, so a leftover dangling link would still count as
      // existing.
      EXPECT_FALSE(fs::exists(fs::symlink_status(ourPath)));
    }
  }
}

// Two removers may take apart the same abandoned tree at once: each entry is
// removed by one of them, and neither fails on what the other removed.
TEST(RemoveTreeTest, TwoRemoversShareOneTree) {
  // How the two threads interleave varies from run to run, so several rounds give more chances of
  // a clash.
  for (int round = 0; round < 5; ++round) {
    test::TempDir dir;
    const fs::path top = dir / "tree";
    std::string level;
    for (int depth = 0; depth < 40; ++depth) {
      for (int i = 0; i < 6; ++i) test::writeFile(top / level / ("f" + std::to_string(i)), "x");
      for (int i = 0; i < 3; ++i) test::writeFile(top / level / ("side" + std::to_string(i)) / "s", "x");
      level += "d/";
    }
    // Starts at 1 because the iterator does not yield the top folder. Each of the 40 levels adds
    // 12 entries, and 39 "d" folders join them: 1 + 480 + 39 = 520.
    std::uintmax_t entries = 1;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(top)) ++entries;

    std::uintmax_t removed[2] = {};
    std::error_code errors[2];
    std::thread other([&] { removed[1] = removeTree(top, errors[1]); });
    removed[0] = removeTree(top, errors[0]);
    other.join();
    EXPECT_FALSE(errors[0]) << errors[0].message();
    EXPECT_FALSE(errors[1]) << errors[1].message();
    // An entry counted by both threads, or by neither, would break this sum.
    EXPECT_EQ(removed[0] + removed[1], entries);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace kivo
