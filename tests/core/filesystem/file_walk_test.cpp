#include "core/filesystem/file_walk.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/remove_tree.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/utf8_text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

std::map<std::string, WalkedFile> walkAll(Vault& vault, const fs::path& root, const IgnoreRules* rules = nullptr) {
  std::map<std::string, WalkedFile> files;
  walkFiles(root, [&](const WalkedFile& file) { files.emplace(file.relativePath, file); }, rules, vault);
  return files;
}

std::set<std::string> keys(const std::map<std::string, WalkedFile>& files) {
  std::set<std::string> paths;
  for (const auto& [path, file] : files) paths.insert(path);
  return paths;
}

// Walks run on the open vault's workers and never enter the vault.
class FileWalkTest : public test::VaultTest {};

TEST_F(FileWalkTest, ReportsRegularFilesWithRelativePathsAndStatus) {
  test::TempDir root, outside;
  test::writeFile(root / "top.txt", "12345");
  test::writeFile(root / "a/b/deep.bin", "x");
  fs::create_directories(root / "empty/dir");
  test::writeFile(outside / "target.txt", "outside");
  test::writeFile(outside / "dir/inner.txt", "outside");
  fs::create_symlink(outside / "target.txt", root / "link.txt");
  fs::create_symlink(outside / "dir", root / "a/linked_dir");
  fs::create_symlink(root / "missing", root / "dangling");
#ifndef _WIN32  // named pipes in the file system
  ASSERT_EQ(::mkfifo((root / "a/pipe").c_str(), 0600), 0);
#endif

  const auto files = walkAll(vault(), root.path());
  EXPECT_EQ(keys(files), (std::set<std::string>{"top.txt", "a/b/deep.bin"}));

  const WalkedFile& top = files.at("top.txt");
  EXPECT_EQ(top.stat.sizeBytes, 5);
#ifdef _WIN32
  // The walk reads by handle; the status of the path must agree.
  EntryStatus info;
  ASSERT_TRUE(statusAt(root / "top.txt", info));
  EXPECT_EQ(top.stat.inode, info.fileId);
  EXPECT_EQ(top.stat.device, info.device);
  EXPECT_EQ(top.stat.mtimeNs, info.modifiedNs);
  EXPECT_EQ(top.stat.ctimeNs, info.changedNs);
#else
  struct stat info {};
  ASSERT_EQ(::stat((root / "top.txt").c_str(), &info), 0);
  EXPECT_EQ(top.stat.inode, info.st_ino);
  EXPECT_EQ(top.stat.device, info.st_dev);
  EXPECT_EQ(top.stat.mtimeNs, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec);
  EXPECT_EQ(top.stat.ctimeNs, info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec);
#endif
}

TEST_F(FileWalkTest, RootMayBeALinkButMustExist) {
  test::TempDir dir;
  test::writeFile(dir / "real/f.txt", "f");
  fs::create_directory_symlink(dir / "real", dir / "alias");
  EXPECT_EQ(keys(walkAll(vault(), dir / "alias")), (std::set<std::string>{"f.txt"}));
  EXPECT_THROW(walkAll(vault(), dir / "missing"), fs::filesystem_error);
  EXPECT_THROW(walkAll(vault(), dir / "real/f.txt"), fs::filesystem_error);
}

#ifndef _WIN32  // Windows names are UTF-16: bytes that are not UTF-8 cannot name a file there
TEST_F(FileWalkTest, NamesThatAreNotUtf8PassThroughUnchanged) {
  test::TempDir root;
  const std::string name = "caf\xE9.txt";  // Latin-1, not UTF-8
  test::writeFile(root.path() / "d\xFF" / name, "x");
  const auto files = walkAll(vault(), root.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string relative = files.begin()->first;
  EXPECT_EQ(relative, "d\xFF/" + name);
  EXPECT_TRUE(fs::exists(root.path() / relative));
  EXPECT_FALSE(isValidUtf8(relative));
  EXPECT_EQ(decodeUtf8Lossy(relative), "d\xEF\xBF\xBD/caf\xEF\xBF\xBD.txt");
}
#endif

// Pruning wholly ignored directories must give exactly the files that the
// per-file rule keeps.
// A folder registered before folders holding the vault were refused: the
// walk leaves the vault out whatever the rules, and only the vault.
TEST_F(FileWalkTest, NeverEntersTheVault) {
  test::writeFile(vaultRoot() / "index.json", "{}");
  test::writeFile(vaultRoot() / "projects/p/meta.json", "{}");
  test::writeFile(home() / "vault-notes.txt", "beside the vault");
  test::writeFile(home() / "work/a.txt", "a");
  const IgnoreRules keepAll({"*.never"});
  for (const IgnoreRules* rules : {static_cast<const IgnoreRules*>(nullptr), &keepAll}) {
    EXPECT_EQ(keys(walkAll(vault(), home(), rules)), (std::set<std::string>{"vault-notes.txt", "work/a.txt"}));
  }
  // The vault itself, or a folder in it, is walked as any other root.
  EXPECT_EQ(keys(walkAll(vault(), vaultRoot() / "projects")), (std::set<std::string>{"p/meta.json"}));
}

TEST_F(FileWalkTest, PruningWithRulesEqualsFilteringEveryFile) {
  const IgnoreRules rules({"build/", "node_modules/", "*.log", "*.tmp", ".DS_Store", "docs/*.md", "secret", "a/b",
                           "*.egg-info/", "/build", "out\\bin\\", "Thumbs.db"});
  test::TempDir fixed, generated;
  for (const char* path : {"build/app.js", "src/build/x.o", "builder/x", "build.gradle", "node_modules/a/b.js",
                           "web/node_modules/c.js", "node_modules_old/x", "debug.log", "logs/2024/run.log",
                           "ERROR.LOG", "debug.log.1", "x/y/z.tmp", "a.tmp.bak", "photos/.DS_Store",
                           "x.DS_Store", "docs/a.md", "docs/sub/b.md", "readme.md", "src/docs/a.md",
                           "secret/key.txt", "a/secret/b", "secrets/x", "mysecret", "a/b/c", "x/a/b/c", "a/bc",
                           "xa/b", "*.egg-info/x", "pkg.egg-info/x", "out/bin/x.exe", "out/binary", "tools/build"}) {
    test::writeFile(fixed / path, "x");
  }
  const char* names[] = {"build", "node_modules", "a", "b", "docs", "secret", "x", "out", "bin", "*.egg-info",
                         "run.log", "Build", "z.tmp", "notes.md", "Thumbs.db", "keep.txt"};
  std::mt19937 random(42);
  for (int i = 0; i < 150; ++i) {
    std::string path;
    const int depth = 1 + static_cast<int>(random() % 5);
    for (int d = 0; d < depth; ++d) path += std::string(d ? "/" : "") + names[random() % std::size(names)];
    path += "/f" + std::to_string(i) + (i % 3 ? ".txt" : ".log");
    test::writeFile(generated / path, "x");
  }
  for (const test::TempDir* root : {&fixed, &generated}) {
    std::set<std::string> expected;
    for (const auto& path : keys(walkAll(vault(), root->path()))) {
      if (!rules.isIgnored(path)) expected.insert(path);
    }
    EXPECT_EQ(keys(walkAll(vault(), root->path(), &rules)), expected);
    EXPECT_LT(expected.size(), walkAll(vault(), root->path()).size());
  }
}

// A walk that leaves the statuses to its caller lists the same files in the
// same order and counts the same ignored ones, without reading a status.
TEST_F(FileWalkTest, AWalkLeavingTheStatusesToItsCallerListsTheSameFiles) {
  test::TempDir root, outside;
  for (const char* path : {"a.txt", "b/c.txt", "b/d.log", "build/x.o", "e/f/g.txt", "e/h.log"}) {
    test::writeFile(root / path, "x");
  }
#ifndef _WIN32  // neither a link nor a named pipe is listed
  test::writeFile(outside / "target.txt", "outside");
  fs::create_symlink(outside / "target.txt", root / "b/link.txt");
  ASSERT_EQ(::mkfifo((root / "e/pipe").c_str(), 0600), 0);
#endif
  const IgnoreRules rules({"*.log", "build/"});
  const auto walk = [&](FileStatusRead statusRead, IgnoredTally& ignored) {
    std::vector<WalkedFile> files;
    walkFiles(root.path(), [&](const WalkedFile& file) { files.push_back(file); }, rules, ignored, vault(), statusRead);
    return files;
  };
  IgnoredTally read, left;
  const std::vector<WalkedFile> withStatus = walk(FileStatusRead::walk, read);
  const std::vector<WalkedFile> listed = walk(FileStatusRead::caller, left);
  ASSERT_EQ(listed.size(), 3u);
  ASSERT_EQ(withStatus.size(), listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].relativePath, withStatus[i].relativePath);
    EXPECT_EQ(listed[i].stat, FileStat{}) << listed[i].relativePath;
  }
  EXPECT_EQ(left, read);
  EXPECT_EQ(left.files, 2);
  EXPECT_EQ(left.folders, 1);
}

TEST_F(FileWalkTest, AFolderNestedBeyondPathMaxIsWalkedWithAFewHandles) {
  test::TempDir root(test::largeTreeBase());
  const std::string bottom = test::makeDeepTree(root.path(), test::kDeepTreeDepth);
  const std::size_t before = test::openDescriptorCount();
  std::vector<std::string> walked;
  std::size_t during = 0;
  walkFiles(root.path(), [&](const WalkedFile& file) {
    walked.push_back(file.relativePath);
    EXPECT_EQ(file.stat.sizeBytes, 4);
    during = test::openDescriptorCount();
  }, nullptr, vault());
  EXPECT_EQ(walked, std::vector<std::string>{bottom});
  EXPECT_LE(during, before + 64);
  EXPECT_EQ(test::openDescriptorCount(), before);
}

// The files below `dir` in the order of a plain recursive walk over the
// same listings.
void listRecursively(const fs::path& dir, const std::string& prefix, const IgnoreRules& rules,
                     std::vector<std::string>& files) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string relative = prefix + entry.path().filename().string();
    // Links are skipped first because is_directory and is_regular_file on an entry follow them,
    // which would lead the recursion out of the tree.
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) {
      listRecursively(entry.path(), relative + "/", rules, files);
    } else if (entry.is_regular_file() && !rules.isIgnored(relative)) {
      files.push_back(relative);
    }
  }
}

// Deeper than the directories a walk keeps open: the levels above are closed
// on the way down and opened again on the way back up.
TEST_F(FileWalkTest, DeepTreesKeepDepthFirstListingOrder) {
  test::TempDir root;
  std::string dir;
  for (int level = 0; level < 100; ++level) {
    for (const char* name : {"a.txt", "m.log", "z.txt", "side/s.txt", "side/inner/t.txt"}) {
      test::writeFile(root / (dir + name), "x");
    }
    dir += "d/";
  }
  for (const IgnoreRules& rules : {IgnoreRules(), IgnoreRules({"inner/", "*.log"})}) {
    std::vector<std::string> expected;
    listRecursively(root.path(), "", rules, expected);
    std::vector<std::string> walked;
    walkFiles(root.path(), [&](const WalkedFile& file) { walked.push_back(file.relativePath); }, &rules, vault());
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walked.size(), rules.patterns().empty() ? 500u : 300u);
  }
}

// "d/d/…/d", `depth` names long.
std::string nested(std::size_t depth) {
  std::string path;
  for (std::size_t i = 0; i < depth; ++i) path += i == 0 ? "d" : "/d";
  return path;
}

// A walk that has closed the levels above comes back up past a subtree taken
// away meanwhile: what was removed is skipped, what was moved is followed, and
// the levels still in place above are reported in full. The subtree goes
// while the first leaf at the bottom is visited: more leaves than the walk
// may list ahead of the visits make sure that the walk is still down there.
TEST_F(FileWalkTest, ASubtreeTakenAwayDuringADeepWalkLeavesTheRestReported) {
  constexpr std::size_t kLeaves = OrderedPipeline<int>::kDefaultWindow + 1;
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> takeAway;
    std::size_t levelsInPlace;
  };
  const Case cases[] = {
      {"removed", [](const fs::path& root) { removeTree(root / nested(50)); }, 50},
      {"moved", [](const fs::path& root) { fs::rename(root / nested(50), root / "moved"); }, 50},
      {"moved, and the levels it left removed",
       [](const fs::path& root) {
         fs::rename(root / nested(50), root / "moved");
         removeTree(root / nested(40));
       },
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir root(test::largeTreeBase());
    std::set<std::string> inPlace;  // the files of the levels left in place
    for (std::size_t level = 0; level < 100; ++level) {
      for (const char* name : {"a.txt", "k.txt", "s.txt", "z.txt"}) {
        const std::string path = (level == 0 ? "" : nested(level) + "/") + name;
        test::writeFile(root / path, "x");
        if (level < c.levelsInPlace) inPlace.insert(path);
      }
    }
    for (std::size_t leaf = 0; leaf < kLeaves; ++leaf) {
      test::writeFile(root / nested(99) / ("leaf" + std::to_string(leaf)) / "f", "x");
    }
    std::set<std::string> walked;
    bool takenAway = false;
    walkFiles(root.path(), [&](const WalkedFile& file) {
      walked.insert(file.relativePath);
      if (takenAway || !file.relativePath.ends_with("/f")) return;
      takenAway = true;
      c.takeAway(root.path());
    }, nullptr, vault());
    EXPECT_TRUE(takenAway);
    EXPECT_TRUE(std::includes(walked.begin(), walked.end(), inPlace.begin(), inPlace.end()));
  }
}

}  // namespace
}  // namespace kivo
