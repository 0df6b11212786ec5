/*
 * Takes one file through being added, changed, deleted and added again, then checks the history
 * listed for its path. Each entry is compared by version, message, kind of change and previous
 * version, and is then handed to the diff function so that its unified text can be compared as
 * well. The commits do not update the fixture's project, so it is reloaded before it is queried.
 */
#include "domain/workflows/file_history.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/workflows/commit.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class FileHistoryTest : public test::WorkflowTest {
 protected:
  void commit(const std::string& message) const {
    // Only the id is passed on, so the fixture's project keeps the state it had at creation. The
    // patch bumps number the commits 1.0.1, 1.0.2 and so on.
    commitChanges(repo, versions, project.id, {.message = message, .bump = VersionBump::patch});
  }

  ProjectModel project;
};

// Appears, changes, stays through a commit of another file, goes, comes back.
TEST_F(FileHistoryTest, ListsTheVersionsThatChangedTheFileNewestFirstWithTheirDiffs) {
  write("a.txt", "one\n");
  project = createProject();
  write("a.txt", "two\n");
  commit("Change a");
  // Version 1.0.2 leaves a.txt alone, so the history skips it. The deletion in 1.0.3 still has
  // 1.0.2 as its previous version, because that is the version directly before, not the entry
  // listed before.
  write("b.txt", "other\n");
  commit("Only b");
  fs::remove(work / "a.txt");
  commit("Drop a");
  write("a.txt", "three\n");
  commit("Bring a back");
  project = *repo.loadProject(project.id);

  const std::vector<FileVersionChange> history = fileHistory(versions, project, "a.txt");
  struct Expected {
    const char* version;
    const char* message;
    FileChangeType change;
    std::optional<std::string> previous;
    const char* unified;
  };
  const Expected expected[] = {
      {"1.0.4", "Bring a back", FileChangeType::added, "1.0.3", "--- /dev/null\n+++ v1.0.4/a.txt\n@@ -0,0 +1 @@\n+three\n"},
      {"1.0.3", "Drop a", FileChangeType::deleted, "1.0.2", "--- v1.0.2/a.txt\n+++ /dev/null\n@@ -1 +0,0 @@\n-two\n"},
      {"1.0.1", "Change a", FileChangeType::modified, "1.0.0",
       "--- v1.0.0/a.txt\n+++ v1.0.1/a.txt\n@@ -1 +1 @@\n-one\n+two\n"},
      {"1.0.0", "Initial project snapshot", FileChangeType::added, std::nullopt,
       "--- /dev/null\n+++ v1.0.0/a.txt\n@@ -0,0 +1 @@\n+one\n"},
  };
  ASSERT_EQ(history.size(), std::size(expected));
  for (std::size_t i = 0; i < history.size(); ++i) {
    SCOPED_TRACE(expected[i].version);
    EXPECT_EQ(history[i].version, expected[i].version);
    EXPECT_EQ(history[i].message, expected[i].message);
    EXPECT_EQ(history[i].change, expected[i].change);
    EXPECT_EQ(history[i].previous, expected[i].previous);
    const ComparedState from = ComparedState::ofVersion(history[i].previous.value_or(""));
    EXPECT_EQ(unifiedDiffText(fileChangeDiff(versions, project, history[i], "a.txt"), from,
                              ComparedState::ofVersion(history[i].version)),
              expected[i].unified);
  }

  // A path that no version holds gives an empty list, while a path that climbs out of the project
  // is an error.
  EXPECT_TRUE(fileHistory(versions, project, "never.txt").empty());
  EXPECT_THROW(fileHistory(versions, project, "../a.txt"), GeneralError);
}

}  // namespace
}  // namespace kivo
