/*
 * Checks what creating a snapshot stores, shares and refuses. The tests edit a working folder,
 * commit it through the snapshot writer, and compare the returned record, the stored files and the
 * versions directory with one another. Later commits in a test build on earlier ones: the highest
 * stored version decides whether anything changed and supplies the copies of unchanged or
 * deselected files. Refused and failed commits must leave the versions directory as they found it.
 */
#include <gtest/gtest.h>

#include "core/filesystem/digest_cache.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/sha256.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/snapshot_writer.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Names = std::vector<std::string>;

class SnapshotCreationTest : public test::SnapshotServicesTest {};

// Two stored paths with the same inode are hard links to one file, which is how the tests tell a
// shared file from a copy with equal bytes.
std::uint64_t inodeOf(const fs::path& file) { return test::statOf(file).inode; }

TEST_F(SnapshotCreationTest, FirstSnapshotStoresEveryNonIgnoredFileAndItsRecord) {
  write("a.txt", "alpha");
  write("src/b.txt", "bravo!");
  write("build/out.o", "ignored");
  write("debug.log", "ignored");

  const VersionModel record = writer.createSnapshot(kProject, work.path(), "1.0.0", "Initial project snapshot",
                                                     {"g1"}, {.tags = {"first"}, .authorNote = "note"});
  EXPECT_EQ(record.version, "1.0.0");
  EXPECT_EQ(record.message, "Initial project snapshot");
  EXPECT_EQ(record.createdAt, now);
  EXPECT_EQ(record.completedGoalIds, Names{"g1"});
  EXPECT_EQ(record.tags, Names{"first"});
  EXPECT_EQ(record.authorNote, "note");
  EXPECT_EQ(record.fileCount, 2);
  // The 5 bytes of "alpha" plus the 6 of "bravo!"; the two ignored files count neither here nor in
  // fileCount.
  EXPECT_EQ(record.totalSizeBytes, 11);
  EXPECT_EQ(record.fileHashes.size(), 2u);
  EXPECT_EQ(*record.fileHashes.find("src/b.txt"), sha256Text("bravo!"));

  EXPECT_EQ(test::fileTree(filesDir("1.0.0")), (std::map<std::string, std::string>{{"a.txt", "alpha"},
                                                                                  {"src/b.txt", "bravo!"}}));
  // The stored text must match the returned record byte for byte, and loading it must give an
  // equal record, so a field lost in writing or reading fails here.
  EXPECT_EQ(test::readText(versionsDir() / "1.0.0" / "meta.json"), toPrettyJson(record.toJson()));
  EXPECT_EQ(catalogue.loadVersion(kProject, "1.0.0"), record);
  EXPECT_EQ(test::entryNames(versionsDir()), Names{"1.0.0"});  // nothing hidden left behind
  EXPECT_EQ(test::entryNames(versionsDir() / "1.0.0"), (Names{"files", "meta.json"}));
}

// The refusal of a commit without changes needs an earlier version to compare with, so a first
// snapshot with no files at all is accepted.
TEST_F(SnapshotCreationTest, FirstSnapshotOfAnEmptyFolderIsMade) {
  const VersionModel record = snapshot("0.1.0");
  EXPECT_EQ(record.fileCount, 0);
  EXPECT_EQ(record.totalSizeBytes, 0);
  EXPECT_TRUE(record.fileHashes.empty());
  EXPECT_EQ(listed(), Names{"0.1.0"});
}

TEST_F(SnapshotCreationTest, DeselectedChangesKeepThePreviousCopies) {
  write("a/x.txt", "old x");
  write("keep.txt", "old keep");
  write("gone.txt", "old gone");
  const VersionModel first = snapshot("1.0.0");

  write("a/x.txt", "new x");
  write("keep.txt", "new keep");
  write("b/new.txt", "brand new");
  fs::remove(work / "gone.txt");
  // Deselecting a path means keeping its state from 1.0.0, so each kind of change is covered: an
  // edit, a new file and a deletion. The edit of keep.txt stays selected and gives the commit
  // something to store.
  const VersionModel second = snapshot("1.1.0", {.excludedPaths = {"a/x.txt", "b/new.txt", "gone.txt"}});

  // The modified and the deleted file keep their earlier content; the new file stays out.
  EXPECT_EQ(test::fileTree(filesDir("1.1.0")), (std::map<std::string, std::string>{
                                                   {"a/x.txt", "old x"}, {"gone.txt", "old gone"},
                                                   {"keep.txt", "new keep"}}));
  // The record must carry the old digest along with the old content, or the stored copy would not
  // match its own record.
  EXPECT_EQ(*second.fileHashes.find("a/x.txt"), *first.fileHashes.find("a/x.txt"));
  EXPECT_FALSE(second.fileHashes.contains("b/new.txt"));
}

TEST_F(SnapshotCreationTest, UnchangedFilesAreSharedWithThePreviousSnapshot) {
  write("same.txt", "same");
  write("dir/edited.txt", "one");
  snapshot("1.0.0");
  write("dir/edited.txt", "two");
  const VersionModel second = snapshot("1.1.0");

  EXPECT_TRUE(FileHashes::sameEntries(second.fileHashes,
                                      {{"dir/edited.txt", sha256Text("two")}, {"same.txt", sha256Text("same")}}));
  EXPECT_EQ(inodeOf(filesDir("1.0.0") / "same.txt"), inodeOf(filesDir("1.1.0") / "same.txt"));
  EXPECT_NE(inodeOf(filesDir("1.0.0") / "dir/edited.txt"), inodeOf(filesDir("1.1.0") / "dir/edited.txt"));

  // Counts files on disk rather than paths: without sharing, two records and two files in each
  // version would make 6.
  EXPECT_EQ(catalogue.calculateProjectUsage(kProject).files, 5);  // two records, same.txt once, two edited.txt

  // A shared file outlives the version it was first stored in.
  pruning.deleteVersion(kProject, "1.0.0");
  EXPECT_TRUE(integrity.verifyIntegrity(kProject).isValid());
  EXPECT_EQ(test::readText(filesDir("1.1.0") / "same.txt"), "same");
}

// Copies, shared files and carried-over files alike: no stored file can be
// written, and each keeps its source's read and execute bits.
TEST_F(SnapshotCreationTest, EveryStoredFileIsReadOnly) {
  write("same.txt", "same");
  write("run.sh", "#!/bin/sh\n");
  write("group.txt", "group");
  write("deselected.txt", "old");
  fs::permissions(work / "run.sh", fs::perms(0755));
  fs::permissions(work / "group.txt", fs::perms(0664));
  snapshot("1.0.0");
  // From here 1.1.0 gets its files in all three ways: new.txt is copied, the unchanged files are
  // linked, and the deselected edit is replaced by the copy in 1.0.0.
  write("deselected.txt", "new");
  write("new.txt", "new");
  snapshot("1.1.0", {.excludedPaths = {"deselected.txt"}});

  // Each mode is the source's without its write bits: 0755 becomes 0555, and both 0644 and 0664
  // become 0444.
  const std::map<std::string, fs::perms> expected{{"deselected.txt", fs::perms(0444)},
                                                  {"group.txt", fs::perms(0444)},
                                                  {"new.txt", fs::perms(0444)},
                                                  {"run.sh", fs::perms(0555)},
                                                  {"same.txt", fs::perms(0444)}};
  for (const char* version : {"1.0.0", "1.1.0"}) {
    for (const auto& [path, content] : test::fileTree(filesDir(version))) {
      EXPECT_EQ(fs::symlink_status(filesDir(version) / path).permissions(), expected.at(path))
          << version << " " << path;
    }
  }
  for (const char* path : {"same.txt", "run.sh", "group.txt", "deselected.txt"}) {  // linked and carried over
    // The working deselected.txt now holds other bytes, yet 1.1.0 links the stored file of 1.0.0
    // instead of making a second copy of it.
    EXPECT_EQ(inodeOf(filesDir("1.0.0") / path), inodeOf(filesDir("1.1.0") / path)) << path;
  }
}

// A commit reads only the highest record when the others were read as valid
// before and have not changed since; a changed one is read again.
TEST_F(SnapshotCreationTest, EarlierRecordsAreTrustedOnlyWhileUnchanged) {
  snapshots({"1.0.0", "1.1.0"});
  // Records are trusted only once older than the file system's timestamp margin.
  fileClockAheadNs = DigestCache::kRacyMarginNs + 200'000'000;
  write("counter.txt", "1.2.0");
  snapshot("1.2.0");  // reads and remembers 1.0.0 and 1.1.0
  // Turns the outcome of a commit into text, so that a success and the exact message of a refusal
  // can be compared in the same way.
  const auto commitText = [&](const std::string& version) {
    try {
      snapshot(version);
      return std::string("committed");
    } catch (const std::exception& error) {
      return displayText(error);
    }
  };
  // counter.txt still holds what 1.2.0 stored, so the commit gets as far as the comparison with
  // the highest version and is refused there.
  EXPECT_EQ(commitText("1.3.0"), "Bad state: There are no selected changes to commit.");  // against 1.2.0

  const fs::path record = versionsDir() / "1.0.0" / "meta.json";
  const std::string good = test::readText(record);
  // This record is valid JSON but lacks the other fields. It belongs to the lowest version, so a
  // commit that read only the highest record would miss the change.
  test::writeFile(record, "{\"version\": \"1.0.0\"}");
  std::string listingError;
  try {
    catalogue.listVersions(kProject);
  } catch (const std::exception& error) {
    listingError = displayText(error);
  }
  ASSERT_FALSE(listingError.empty());
  // The same message as from the listing shows that the commit read the changed record again
  // instead of relying on what it remembered.
  EXPECT_EQ(commitText("1.3.0"), listingError);

  test::writeFile(record, good);
  // Without this edit the commit would be refused as unchanged, even with the record restored.
  write("counter.txt", "1.3.0");
  EXPECT_EQ(commitText("1.3.0"), "committed");
  EXPECT_EQ(listed(), (Names{"1.0.0", "1.1.0", "1.2.0", "1.3.0"}));
}

TEST_F(SnapshotCreationTest, ExcludedPathsWithoutAnEarlierVersionAreLeftOut) {
  write("a.txt", "a");
  write("b.txt", "b");
  // With no earlier version there is no copy to keep, so the excluded file is missing from the
  // record altogether.
  EXPECT_EQ(snapshot("1.0.0", {.excludedPaths = {"b.txt"}}).fileHashes, (FileHashes{{"a.txt", sha256Text("a")}}));
}

TEST_F(SnapshotCreationTest, RefusalsLeaveTheVersionsDirectoryAsItWas) {
  write("a.txt", "a");
  snapshot("1.0.0");
  write("b.txt", "b");
  struct Case {
    const char* label;
    std::string version;
    std::vector<std::string> excluded;
    std::string display;
  };
  // b.txt is the only difference from 1.0.0, so deselecting it in the second case leaves nothing
  // to commit.
  const Case cases[] = {
      {"existing version", "1.0.0", {}, "Bad state: Version 1.0.0 already exists. Versions are immutable."},
      {"every change deselected", "1.1.0", {"b.txt"}, "Bad state: There are no selected changes to commit."},
      {"invalid version", "1.1", {}, "FormatException: Invalid semantic version: 1.1"},
  };
  for (const auto& c : cases) {
    try {
      snapshot(c.version, {.excludedPaths = c.excluded});
      ADD_FAILURE() << c.label << ": no error";
    } catch (const std::exception& error) {
      EXPECT_EQ(displayText(error), c.display) << c.label;
    }
    EXPECT_EQ(test::entryNames(versionsDir()), Names{"1.0.0"}) << c.label;
  }

  // The folder now equals 1.0.0 again, so the same refusal must come with no path excluded.
  fs::remove(work / "b.txt");
  EXPECT_THROW(snapshot("1.1.0"), StateError) << "unchanged folder";
  EXPECT_EQ(test::entryNames(versionsDir()), Names{"1.0.0"});
}

TEST_F(SnapshotCreationTest, NoChangeTestComparesWithTheHighestVersion) {
  write("a.txt", "one");
  snapshot("1.0.0");
  write("a.txt", "two");
  snapshot("2.0.0");
  write("a.txt", "one");  // equal to 1.0.0 but not to the highest, 2.0.0
  // A number below the highest version is allowed. Had the folder been compared with 1.0.0, the
  // next lower version, this commit would have been refused as unchanged.
  EXPECT_NO_THROW(snapshot("1.5.0"));
}

TEST_F(SnapshotCreationTest, FailuresAfterTheStagingDirectoryExistsRemoveIt) {
  // The prepare step spoils the working folder, while create makes the commit, so a case can also
  // pass a bad message or folder straight to the writer.
  struct Case {
    const char* label;
    std::function<void()> prepare;
    std::function<void()> create;
    std::string display;  // empty: any error
  };
  // The byte 0xFF never occurs in UTF-8, so the error text shows U+FFFD, the bytes EF BF BD, in
  // its place. The ignore file below fails differently: 0xC3 opens a two-byte sequence that never
  // ends.
  const std::string badName = std::string("bad") + char(0xFF) + ".txt";
  const Case cases[] = {
      {"file name that is not UTF-8", [&] { write(badName, "x"); }, [&] { snapshot("1.0.0"); },
       "Exception: Unsupported file name: bad\xEF\xBF\xBD.txt"},
      {"ignore file that is not UTF-8", [&] { write(".vaultignore", std::string(1, char(0xC3))); },
       [&] { snapshot("1.0.0"); }, ""},
      {"message that is not UTF-8", [] {},
       [&] { writer.createSnapshot(kProject, work.path(), "1.0.0", std::string(1, char(0xFF)), {}); }, ""},
      {"missing working folder", [] {},
       [&] { writer.createSnapshot(kProject, work / "missing", "1.0.0", "m", {}); }, ""},
  };
  for (const auto& c : cases) {
    // Emptying the folder keeps a bad file name or ignore file of one case from causing the
    // failure of the next.
    fs::remove_all(work.path());
    fs::create_directories(work.path());
    write("ok.txt", "fine");
    c.prepare();
    try {
      c.create();
      ADD_FAILURE() << c.label << ": no error";
    } catch (const std::exception& error) {
      if (!c.display.empty()) {
        EXPECT_EQ(displayText(error), c.display) << c.label;
      }
    }
    // No case commits successfully, so any entry here would be something a failed commit left
    // behind.
    EXPECT_TRUE(test::entryNames(versionsDir()).empty()) << c.label;
  }
}

TEST_F(SnapshotCreationTest, VersionTextIsUsedExactlyAsPassed) {
  write("a.txt", "a");
  // The surrounding spaces pass the version check and are not trimmed, so the record, the
  // directory name and the listing must all carry the same text.
  EXPECT_EQ(snapshot(" 1.0.0 ").version, " 1.0.0 ");
  EXPECT_EQ(test::entryNames(versionsDir()), Names{" 1.0.0 "});
  EXPECT_EQ(listed(), Names{" 1.0.0 "});
}

}  // namespace
}  // namespace kivo
