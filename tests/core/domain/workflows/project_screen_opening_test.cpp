/*
 * Checks that opening a project starts the file watcher only when the project is known and its
 * working folder exists, and that the outcome tells these cases apart.
 */
#include "domain/workflows/project_screen_opening.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "workflow_test_support.h"

namespace kivo {
namespace {

class ProjectScreenOpeningTest : public test::WorkflowTest {
 protected:
  // GoogleTest builds a new fixture for each test, so no watch carries over from another one.
  FileWatcherService watcher;
};

TEST_F(ProjectScreenOpeningTest, WatchesTheFolderOfAKnownProjectOnly) {
  EXPECT_EQ(startWatchingWorkingFolder(repo, watcher, "no-such-project").outcome,
            WatchStart::Outcome::unknownProject);
  EXPECT_FALSE(watcher.isWatching());

  write("a.txt", "one");
  const ProjectModel project = createProject();
  const WatchStart start = startWatchingWorkingFolder(repo, watcher, project.id);
  EXPECT_EQ(start.outcome, WatchStart::Outcome::started);
  EXPECT_EQ(start.failure, "");
  EXPECT_TRUE(watcher.isWatching());
}

TEST_F(ProjectScreenOpeningTest, AMissingFolderIsNotWatched) {
  write("a.txt", "one");
  const ProjectModel project = createProject();
  // The record still names the folder, so the lookup succeeds and only the directory is missing.
  std::filesystem::remove_all(work.path());
  EXPECT_EQ(startWatchingWorkingFolder(repo, watcher, project.id).outcome, WatchStart::Outcome::folderMissing);
  EXPECT_FALSE(watcher.isWatching());
}

}  // namespace
}  // namespace kivo
