#include <fstream>

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/version_pruning.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Tree = std::map<std::string, std::string>;

std::uint64_t inodeOf(const fs::path& file) { return test::statOf(file).inode; }

class RestoreTest : public test::SnapshotServicesTest {
 protected:
  // 1.0.0 holds a.txt, src/b.txt and c.txt.
  void SetUp() override {
    write("a.txt", "alpha");
    write("src/b.txt", "bravo");
    write("c.txt", "charlie");
    snapshot("1.0.0");
  }
  const Tree committed{{"a.txt", "alpha"}, {"c.txt", "charlie"}, {"src/b.txt", "bravo"}};
};

TEST_F(RestoreTest, RestoreRemovesStrayFilesKeepsIgnoredOnesAndRewritesCommittedOnes) {
  write("a.txt", "edited");
  fs::remove(work / "c.txt");
  write("notes.txt", "stray");
  write("extra/deep/stray.txt", "stray");
  write("build/out.bin", "ignored output");
  write("run.log", "ignored log");

  restore.restoreSnapshot(kProject, "1.0.0", work.path());

  Tree expected = committed;
  expected["build/out.bin"] = "ignored output";
  expected["run.log"] = "ignored log";
  EXPECT_EQ(test::fileTree(work.path()), expected);
  EXPECT_TRUE(fs::is_directory(work / "extra" / "deep"));  // emptied directories stay
}

TEST_F(RestoreTest, RestoreIntoAMissingFolderCreatesAndFillsIt) {
  const fs::path target = work / "new" / "place";
  restore.restoreSnapshot(kProject, "1.0.0", target);
  EXPECT_EQ(test::fileTree(target), committed);
}

TEST_F(RestoreTest, ADamagedSnapshotOrMissingRecordChangesNothing) {
  write("a.txt", "edited");
  write("notes.txt", "stray");
  const Tree before = test::fileTree(work.path());
  removeTree(filesDir("1.0.0") / "src/b.txt");
  struct Case {
    const char* label;
    std::string version;
    std::string display;
  };
  const Case cases[] = {
      {"damaged", "1.0.0", "Exception: Snapshot integrity check failed: missing src/b.txt"},
      {"no record", "9.9.9", "Exception: Version metadata not found for 9.9.9"},
  };
  for (const auto& c : cases) {
    try {
      restore.restoreSnapshot(kProject, c.version, work.path());
      ADD_FAILURE() << c.label << ": no error";
    } catch (const std::exception& error) {
      EXPECT_EQ(displayText(error), c.display) << c.label;
    }
    EXPECT_EQ(test::fileTree(work.path()), before) << c.label;
  }
}

// Only what the restore copies is read from the snapshot: a stored copy to be
// copied must hold its recorded digest, while the damaged copy of a file the
// working folder holds as recorded does not matter.
TEST_F(RestoreTest, OnlyTheCopiesARestoreNeedsMustHoldTheirDigests) {
  const auto damage = [&](const std::string& path) {
    removeTree(filesDir("1.0.0") / path);
    test::writeFile(filesDir("1.0.0") / path, "damaged");
  };
  damage("src/b.txt");
  write("a.txt", "edited");
  restore.restoreSnapshot(kProject, "1.0.0", work.path());
  EXPECT_EQ(test::fileTree(work.path()), committed);

  damage("a.txt");
  write("a.txt", "edited again");
  write("notes.txt", "stray");
  try {
    restore.restoreSnapshot(kProject, "1.0.0", work.path());
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_EQ(displayText(error), "Exception: Snapshot integrity check failed: hash mismatch a.txt");
  }
  EXPECT_EQ(test::readText(work / "a.txt"), "edited again");
  EXPECT_EQ(test::readText(work / "notes.txt"), "stray");
}

TEST_F(RestoreTest, RestoreNeverWritesThroughLinksOutOfTheWorkingFolder) {
  test::TempDir outside;
  test::writeFile(outside / "dir/b.txt", "outside b");
  test::writeFile(outside / "a.txt", "outside a");
  test::writeFile(outside / "c.txt", "outside c");
  fs::remove_all(work / "src");
  fs::create_directory_symlink(outside / "dir", work / "src");  // a directory link where src/ was
  fs::remove(work / "a.txt");
  fs::create_symlink(outside / "a.txt", work / "a.txt");  // a file link
  fs::remove(work / "c.txt");
  fs::create_hard_link(outside / "c.txt", work / "c.txt");  // a file shared with the outside

  restore.restoreSnapshot(kProject, "1.0.0", work.path());

  EXPECT_EQ(test::fileTree(work.path()), committed);
  EXPECT_FALSE(fs::is_symlink(work / "src"));
  EXPECT_EQ(test::fileTree(outside.path()),
            (Tree{{"a.txt", "outside a"}, {"c.txt", "outside c"}, {"dir/b.txt", "outside b"}}));
}

// A working file with the stored bytes and the same permission bits (all but
// the write bits) is left as it is; every other is copied with normal
// permissions: the stored bits plus the owner's write bit.
TEST_F(RestoreTest, OnlyFilesThatDifferAreCopiedAndCopiesAreTheOwners) {
  struct Case {
    const char* path;
    fs::perms committed;  // the working file's mode when committed
    const char* content;  // the working file's bytes before the restore
    fs::perms working;    // and its mode
    bool copied;
    fs::perms restored;
  };
  const Case cases[] = {
      {"same.txt", fs::perms(0644), "kept", fs::perms(0644), false, fs::perms(0644)},
      {"group-writable.txt", fs::perms(0644), "kept", fs::perms(0664), false, fs::perms(0664)},
      {"made-read-only.txt", fs::perms(0644), "kept", fs::perms(0444), false, fs::perms(0444)},
      {"owner-only.txt", fs::perms(0644), "kept", fs::perms(0700), true, fs::perms(0644)},
      {"lost-exec.sh", fs::perms(0755), "kept", fs::perms(0644), true, fs::perms(0755)},
      {"edited.txt", fs::perms(0644), "edited", fs::perms(0644), true, fs::perms(0644)},
      {"edited-read-only.txt", fs::perms(0644), "edited", fs::perms(0444), true, fs::perms(0644)},
      {"committed-read-only.txt", fs::perms(0444), "edited", fs::perms(0444), true, fs::perms(0644)},
  };
  for (const Case& c : cases) {
    write(c.path, "kept");
    fs::permissions(work / c.path, c.committed);
  }
  snapshot("1.1.0");
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const Case& c : cases) {
    fs::permissions(work / c.path, fs::perms(0644));
    write(c.path, c.content);
    fs::permissions(work / c.path, c.working);
    fs::last_write_time(work / c.path, longAgo);
  }

  restore.restoreSnapshot(kProject, "1.1.0", work.path());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(test::readText(work / c.path), "kept");
    EXPECT_EQ(fs::last_write_time(work / c.path) != longAgo, c.copied);
    EXPECT_EQ(fs::status(work / c.path).permissions(), c.restored);
  }
}

// Snapshots stored by an older Kivo kept their sources' write bits, and
// unchanged files were shared between them all the same.
TEST_F(RestoreTest, SnapshotsStoredWritableStillRestoreExactlyAndShare) {
  write("group.txt", "group");
  fs::permissions(work / "group.txt", fs::perms(0664));
  snapshot("1.1.0");  // shares a.txt, src/b.txt and c.txt with 1.0.0
  for (const char* version : {"1.0.0", "1.1.0"}) {
    for (const auto& [path, content] : test::fileTree(filesDir(version))) {
      fs::permissions(filesDir(version) / path, fs::perms::owner_write, fs::perm_options::add);
    }
  }
  fs::permissions(filesDir("1.1.0") / "group.txt", fs::perms(0664));
  ASSERT_EQ(inodeOf(filesDir("1.0.0") / "a.txt"), inodeOf(filesDir("1.1.0") / "a.txt"));
  EXPECT_TRUE(integrity.verifyIntegrity(kProject).isValid());

  const test::TempDir fresh;
  restore.restoreSnapshot(kProject, "1.1.0", fresh.path());
  EXPECT_EQ(test::fileTree(fresh.path()), test::fileTree(filesDir("1.1.0")));
  EXPECT_EQ(fs::status(fresh / "group.txt").permissions(), fs::perms(0664));
  EXPECT_EQ(fs::status(fresh / "a.txt").permissions(), fs::perms(0644));

  // The next commit stores a read-only copy of an unchanged file instead of
  // sharing the writable one; the commit after it shares that copy.
  write("c.txt", "charlie 2");
  snapshot("1.2.0");
  EXPECT_NE(inodeOf(filesDir("1.1.0") / "a.txt"), inodeOf(filesDir("1.2.0") / "a.txt"));
  EXPECT_EQ(fs::status(filesDir("1.2.0") / "a.txt").permissions(), fs::perms(0444));
  write("c.txt", "charlie 3");
  snapshot("1.3.0");
  EXPECT_EQ(inodeOf(filesDir("1.2.0") / "a.txt"), inodeOf(filesDir("1.3.0") / "a.txt"));

  pruning.deleteVersion(kProject, "1.0.0");
  EXPECT_TRUE(integrity.verifyIntegrity(kProject).isValid());
  EXPECT_EQ(test::readText(filesDir("1.1.0") / "a.txt"), "alpha");
}

// Snapshots share unchanged files; whatever happens to the working folder
// after a restore must never reach them.
TEST_F(RestoreTest, EditingRestoredFilesNeverAltersSharedSnapshotFiles) {
  write("c.txt", "charlie 2");
  snapshot("1.1.0");  // shares a.txt and src/b.txt with 1.0.0
  ASSERT_EQ(inodeOf(filesDir("1.0.0") / "a.txt"), inodeOf(filesDir("1.1.0") / "a.txt"));
  const Tree second = test::fileTree(filesDir("1.1.0"));

  write("a.txt", "edited");
  fs::remove(work / "src/b.txt");
  restore.restoreSnapshot(kProject, "1.0.0", work.path());
  restore.restoreSnapshot(kProject, "1.1.0", work.path());
  for (const char* path : {"a.txt", "src/b.txt", "c.txt"}) {
    std::ofstream(work / path, std::ios::app) << " and an edit in place";
  }

  EXPECT_TRUE(integrity.verifyIntegrity(kProject).isValid());
  EXPECT_EQ(test::fileTree(filesDir("1.0.0")), committed);
  EXPECT_EQ(test::fileTree(filesDir("1.1.0")), second);
}

TEST_F(RestoreTest, CleanKeepsABackupFromWhichThePreviousStateComesBack) {
  write("a.txt", "uncommitted edit");
  fs::remove(work / "c.txt");
  write("new/idea.txt", "new work");
  write("build/cache.bin", "ignored");
  const Tree before = test::fileTree(work.path());
  const auto versionsBefore = test::entryNames(versionsDir());

  const std::optional<WorkingTreeBackup> backup = restore.cleanWorkingTree(kProject, "1.0.0", work.path());

  Tree cleaned = committed;
  cleaned["build/cache.bin"] = "ignored";
  EXPECT_EQ(test::fileTree(work.path()), cleaned);
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(backup->directory, projectDir() / "backups" / "20261215-093012-123456");
  EXPECT_EQ(backup->added, std::vector<std::string>{"new/idea.txt"});
  EXPECT_EQ(backup->modified, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(backup->deleted, std::vector<std::string>{"c.txt"});
  EXPECT_EQ(test::entryNames(projectDir() / "backups"), std::vector<std::string>{"20261215-093012-123456"});
  // The backup is no version.
  EXPECT_EQ(test::entryNames(versionsDir()), versionsBefore);
  EXPECT_EQ(listed(), std::vector<std::string>{"1.0.0"});

  // Getting the work back: copy files/ over the folder, delete what was deleted.
  fs::copy(backup->directory / "files", work.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const auto& path : backup->deleted) fs::remove(work / path);
  EXPECT_EQ(test::fileTree(work.path()), before);
}

TEST_F(RestoreTest, CleanOfAnUnchangedFolderMakesNoBackup) {
  write("build/cache.bin", "ignored");
  EXPECT_EQ(restore.cleanWorkingTree(kProject, "1.0.0", work.path()), std::nullopt);
  EXPECT_FALSE(fs::exists(projectDir() / "backups"));
  EXPECT_EQ(test::fileTree(work / "src"), (Tree{{"b.txt", "bravo"}}));
}

TEST_F(RestoreTest, CleanRestoresNothingWhenTheBackupCannotBeMade) {
  write("a.txt", "uncommitted edit");
  write(std::string("odd") + char(0xFE) + ".txt", "a name no manifest can hold");
  const Tree before = test::fileTree(work.path());
  EXPECT_THROW(restore.cleanWorkingTree(kProject, "1.0.0", work.path()), GeneralError);
  EXPECT_EQ(test::fileTree(work.path()), before);
  EXPECT_TRUE(test::entryNames(projectDir() / "backups").empty());  // no half-made backup

  EXPECT_THROW(restore.cleanWorkingTree(kProject, "9.9.9", work.path()), GeneralError);
  EXPECT_TRUE(test::entryNames(projectDir() / "backups").empty());
}

}  // namespace
}  // namespace kivo
