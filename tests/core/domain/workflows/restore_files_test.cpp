/*
 * Checks restoring chosen files of an older version, either over the working folder or into
 * another one. SetUp leaves the project at 1.0.1 with different content in each file, so the text
 * read back shows which version it came from. Restoring in place backs up unsaved work and adds a
 * history entry, while restoring elsewhere does neither. In both cases the current version stays
 * as it was.
 */
#include "domain/workflows/restore_files.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/workflows/commit.h"
#include "core/support/input_text.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class RestoreFilesTest : public test::WorkflowTest {
 protected:
  // 1.0.0 holds a.txt, src/b.txt, src/c.txt and keep.txt; 1.0.1 changes all of them.
  void SetUp() override {
    write("a.txt", "a1");
    write("src/b.txt", "b1");
    write("src/c.txt", "c1");
    write("keep.txt", "k1");
    project = createProject();
    // The second content is the path plus " v2", for example "src/b.txt v2", so files can't be
    // mistaken for one another.
    for (const char* path : {"a.txt", "src/b.txt", "src/c.txt", "keep.txt"}) write(path, std::string(path) + " v2");
    // The returned record replaces the old one, because the restore calls take this project and it
    // must name 1.0.1 as current.
    project = commitChanges(repo, versions, project.id, {.message = "second"}).project;
  }

  // Returns the message of an InputError, or "accepted" when the restore went through, in which
  // case the files really were written. Other exceptions pass through and fail the test.
  std::string refusal(const std::vector<std::string>& selection,
                      const std::optional<fs::path>& destination = std::nullopt) {
    try {
      restoreFiles(repo, versions, project, "1.0.0", selection, destination);
    } catch (const InputError& error) {
      return error.message();
    }
    return "accepted";
  }

  ProjectModel project;
};

TEST_F(RestoreFilesTest, RestoresAFileAndAFolderAndBacksUpWhatDiffered) {
  write("src/b.txt", "unsaved work");  // differs from the current version 1.0.1
  const std::size_t historyBefore = repo.loadHistory(project.id, 100).size();

  const RestoreFilesResult result = restoreFiles(repo, versions, project, "1.0.0", {"a.txt", "./src/"});
  std::vector<std::string> restored = result.restored;  // in record order, which is the walk's
  std::sort(restored.begin(), restored.end());
  EXPECT_EQ(restored, (std::vector<std::string>{"a.txt", "src/b.txt", "src/c.txt"}));
  EXPECT_EQ(read("a.txt"), "a1");
  EXPECT_EQ(read("src/b.txt"), "b1");
  EXPECT_EQ(read("src/c.txt"), "c1");
  EXPECT_EQ(read("keep.txt"), "keep.txt v2");

  // Only the differing working file was kept, and only it.
  ASSERT_TRUE(result.backup.has_value());
  EXPECT_EQ(result.backup->modified, (std::vector<std::string>{"src/b.txt"}));
  EXPECT_EQ(test::readText(result.backup->directory / "files/src/b.txt"), "unsaved work");

  // One history entry; versions and the record as they were.
  const std::vector<HistoryEntry> history = repo.loadHistory(project.id, 100);
  ASSERT_EQ(history.size(), historyBefore + 1);
  // History is loaded newest first, so the front is the entry of this restore.
  EXPECT_EQ(history.front().message, "Restored 3 files from v1.0.0");
  EXPECT_EQ((*history.front().metadata)["version"], "1.0.0");
  EXPECT_EQ((*history.front().metadata)["backup"], true);
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.0.1");
}

TEST_F(RestoreFilesTest, NothingIsBackedUpWhenTheWorkingFilesHoldTheCurrentVersion) {
  const RestoreFilesResult result = restoreFiles(repo, versions, project, "1.0.0", {"keep.txt"});
  EXPECT_FALSE(result.backup.has_value());
  // Not even an empty backups directory may appear when there is nothing to keep.
  EXPECT_FALSE(fs::exists(projectDir(project.id) / "backups"));
  EXPECT_EQ(repo.loadHistory(project.id, 1).front().message, "Restored 1 file from v1.0.0");
}

// The valid a.txt comes before the missing file in the selection, so the unchanged a.txt below
// proves that the whole selection is checked before the first write.
TEST_F(RestoreFilesTest, RefusesWhatTheVersionLacksBeforeWritingAnything) {
  EXPECT_EQ(refusal({"a.txt", "missing.txt"}), "v1.0.0 holds no file or folder missing.txt.");
  EXPECT_EQ(refusal({"sr"}), "v1.0.0 holds no file or folder sr.");  // not a prefix of a name
  EXPECT_EQ(refusal({}), "Select at least one file to restore.");
  EXPECT_EQ(read("a.txt"), "a.txt v2");
  try {
    restoreFiles(repo, versions, project, "7.0.0", {"a.txt"});
    // Reached only if no exception came, which would mean an unknown version was accepted.
    FAIL();
  } catch (const InputError& error) {
    EXPECT_EQ(error.message(), "Version 7.0.0 does not exist.");
  }
}

// "." selects the whole version, hence four files. The destination "old" doesn't exist yet, and
// the restore creates it. The working folder keeps its v2 content.
TEST_F(RestoreFilesTest, RestoresIntoAnotherFolderWithoutBackupOrHistory) {
  const test::TempDir elsewhere;
  const std::size_t historyBefore = repo.loadHistory(project.id, 100).size();
  const RestoreFilesResult result =
      restoreFiles(repo, versions, project, "1.0.0", {"."}, elsewhere.path() / "old");
  EXPECT_EQ(result.restored.size(), 4u);
  EXPECT_EQ(test::readText(elsewhere / "old/src/c.txt"), "c1");
  EXPECT_EQ(read("src/c.txt"), "src/c.txt v2");
  EXPECT_FALSE(result.backup || result.entry);
  EXPECT_EQ(repo.loadHistory(project.id, 100).size(), historyBefore);

  // A second restore there would replace files nobody backed up.
  EXPECT_EQ(refusal({"a.txt"}, elsewhere.path() / "old"),
            "a.txt is already in " + (elsewhere.path() / "old").string() + "; choose an empty folder.");
  // A destination inside the vault is refused as well; only the refusal is checked, not its
  // wording.
  EXPECT_NE(refusal({"a.txt"}, vaultRoot() / "projects"), "accepted");
}

// The stored copy is verified before it replaces anything, so the working file keeps its v2 text.
// The error is a GeneralError, not the InputError used for bad selections, since the damage lies
// in the vault.
TEST_F(RestoreFilesTest, AStoredCopyThatFailsItsDigestStopsTheRestore) {
  test::tamperWith(projectDir(project.id) / "versions/1.0.0/files/a.txt", "tampered");
  EXPECT_THROW(restoreFiles(repo, versions, project, "1.0.0", {"a.txt"}), GeneralError);
  EXPECT_EQ(read("a.txt"), "a.txt v2");
}

}  // namespace
}  // namespace kivo
