#include "domain/services/snapshot_backup.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/support/json.h"
#include "core/support/sha256.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/snapshot_writer.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Names = std::vector<std::string>;
using Tree = std::map<std::string, std::string>;

class SnapshotBackupTest : public test::SnapshotServicesTest {
 protected:
  // 1.0.0 holds a.txt and b.dat; afterwards the folder's own rules ignore
  // b.dat (and themselves), so a scan reports b.dat deleted although it is there.
  void SetUp() override {
    write("a.txt", "alpha");
    write("b.dat", "data v1");
    snapshot("1.0.0");
    write(".vaultignore", "build/\n*.dat\n.vaultignore\n");
  }
  std::optional<WorkingTreeBackup> backup(const std::string& version = "1.0.0") {
    return backupWorkingTree(vault(), kProject, version, work.path(), now);
  }
  fs::path backupsDir() const { return projectDir() / "backups"; }
};

TEST_F(SnapshotBackupTest, BackupHoldsChangedFilesAndAManifest) {
  write("a.txt", "alpha edited");
  write("docs/new.md", "new");
  write("build/out.o", "ignored, never backed up");
  write("b.dat", "data v2");  // ignored now, but a restore would overwrite it

  const std::optional<WorkingTreeBackup> made = backup();
  ASSERT_TRUE(made.has_value());
  const FileHashes digests{{"docs/new.md", sha256Text("new")},
                           {"a.txt", sha256Text("alpha edited")},
                           {"b.dat", sha256Text("data v2")}};
  EXPECT_EQ(*made, (WorkingTreeBackup{backupsDir() / "20261215-093012-123456", "1.0.0", now, {"docs/new.md"},
                                      {"a.txt", "b.dat"}, {}, digests}));
  EXPECT_EQ(test::fileTree(made->directory / "files"),
            (Tree{{"a.txt", "alpha edited"}, {"b.dat", "data v2"}, {"docs/new.md", "new"}}));
  for (const char* path : {"a.txt", "b.dat", "docs/new.md"}) {  // read-only, like every stored file
    EXPECT_EQ(fs::status(made->directory / "files" / path).permissions(), fs::perms(0444)) << path;
  }
  EXPECT_EQ(test::readText(made->directory / "manifest.json"),
            "{\n"
            "  \"base_version\": \"1.0.0\",\n"
            "  \"created_at\": \"2026-12-15T09:30:12.123456\",\n"
            "  \"added\": [\n    \"docs/new.md\"\n  ],\n"
            "  \"modified\": [\n    \"a.txt\",\n    \"b.dat\"\n  ],\n"
            "  \"deleted\": [],\n"
            "  \"digests\": {\n"
            "    \"docs/new.md\": \"" + sha256Text("new") + "\",\n"
            "    \"a.txt\": \"" + sha256Text("alpha edited") + "\",\n"
            "    \"b.dat\": \"" + sha256Text("data v2") + "\"\n"
            "  }\n"
            "}");
  EXPECT_EQ(test::entryNames(backupsDir()), Names{"20261215-093012-123456"});
}

TEST_F(SnapshotBackupTest, WhatCountsAsAChange) {
  struct Case {
    const char* label;
    std::function<void()> change;
    std::string version;
    std::optional<Names> added, modified, deleted;  // all empty: no backup expected
  };
  const Case cases[] = {
      {"nothing changed, the ignored version file included", [] {}, "1.0.0", {}, {}, {}},
      {"only ignored files changed", [&] { write("build/x.o", "x"); }, "1.0.0", {}, {}, {}},
      {"a deletion only", [&] { fs::remove(work / "a.txt"); }, "1.0.0", Names{}, Names{}, Names{"a.txt"}},
      {"ignored version file removed", [&] { fs::remove(work / "b.dat"); }, "1.0.0", Names{}, Names{},
       Names{"b.dat"}},
      {"base version without record", [] {}, "7.0.0", Names{"a.txt"}, Names{}, Names{}},
  };
  for (const auto& c : cases) {
    fs::remove_all(backupsDir());
    restore.restoreSnapshot(kProject, "1.0.0", work.path());
    c.change();
    const std::optional<WorkingTreeBackup> made = backup(c.version);
    if (!c.added) {
      EXPECT_EQ(made, std::nullopt) << c.label;
      EXPECT_FALSE(fs::exists(backupsDir())) << c.label;
      continue;
    }
    ASSERT_TRUE(made.has_value()) << c.label;
    Names added = made->added;
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, *c.added) << c.label;
    EXPECT_EQ(made->modified, *c.modified) << c.label;
    EXPECT_EQ(made->deleted, *c.deleted) << c.label;
  }
}

TEST_F(SnapshotBackupTest, AMissingFolderHasNothingToBackUp) {
  EXPECT_EQ(backupWorkingTree(vault(), kProject, "1.0.0", work / "gone", now), std::nullopt);
  EXPECT_FALSE(fs::exists(backupsDir()));
}

TEST_F(SnapshotBackupTest, TwoBackupsInTheSameMicrosecondDoNotMix) {
  write("a.txt", "first");
  const auto first = backup();
  write("a.txt", "second");
  EXPECT_THROW(backup(), fs::filesystem_error);
  EXPECT_EQ(test::entryNames(backupsDir()), Names{first->directory.filename().string()});
  EXPECT_EQ(test::readText(first->directory / "files" / "a.txt"), "first");
}

// The files of a folder nested beyond PATH_MAX are copied by path and cannot
// be backed up; the staging copy, made through directory handles as deep as
// the folder, is removed all the same, with few handles to spare. (Vault and
// folder live where many directories are quick to make and remove.)
TEST(SnapshotBackupDepthTest, AFailedBackupOfAFolderNestedBeyondPathMaxLeavesNothing) {
  const test::TempDir home(test::largeTreeBase()), work(test::largeTreeBase());
  const auto vault = Vault::open(VaultOptions::at(home / "vault"));
  test::writeFile(work / "a.txt", "alpha");
  SnapshotWriter(SnapshotSettings(*vault)).createSnapshot("p1", work.path(), "1.0.0", "first", {}, {});
  test::makeDeepTree(work.path(), std::min<std::size_t>(2'100, test::kDeepTreeDepth));  // beyond PATH_MAX
  {
#ifndef _WIN32  // Windows has no limit of open handles to lower
    const test::ScopedFileLimit limit(test::openDescriptorCount() + 128);
#endif
    EXPECT_THROW(backupWorkingTree(*vault, "p1", "1.0.0", work.path(), LocalDateTime::now()), fs::filesystem_error);
  }
  EXPECT_TRUE(test::entryNames(vault->root() / "projects/p1/backups").empty());
}

}  // namespace
}  // namespace kivo
