#include <gtest/gtest.h>

#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_writer.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The repository's own uncommitted-change detection, against real snapshots.
class ProjectRepositoryDetectionTest : public test::VaultTest {
 protected:
  // A project tracking `work` whose current version 1.0.0 is a snapshot of it.
  ProjectModel committedProject() {
    test::writeFile(work / "a.txt", "committed");
    ProjectModel project = repo.createProject("P", work.path().string(), "", "1.0.0");
    SnapshotWriter(SnapshotSettings(vault())).createSnapshot(project.id, work.path(), "1.0.0", "Initial project snapshot", {});
    return project;
  }
  bool listedFlag() const { return repo.loadAllProjects().front().hasUncommittedChanges; }

  ProjectRepository repo{vault()};
  test::TempDir work;
};

TEST_F(ProjectRepositoryDetectionTest, ListingComparesTheWorkingFolderWithTheCurrentVersion) {
  const ProjectModel project = committedProject();
  test::writeFile(work / "build/out.o", "ignored");
  EXPECT_FALSE(listedFlag());

  test::writeFile(work / "a.txt", "edited");
  EXPECT_TRUE(listedFlag());

  fs::remove(work / "a.txt");
  EXPECT_TRUE(listedFlag()) << "deleted file";

  // A current version without record: every file counts as added.
  test::writeFile(work / "a.txt", "committed");
  repo.updateProject(project.copyWith({.currentVersion = "2.0.0"}));
  EXPECT_TRUE(listedFlag());
}

TEST_F(ProjectRepositoryDetectionTest, UndeterminableStateKeepsTheStoredFlag) {
  const ProjectModel project = committedProject();
  for (const bool stored : {true, false}) {
    repo.updateProject(project.copyWith({.hasUncommittedChanges = stored}));
    fs::remove_all(work.path());  // the working folder is gone
    EXPECT_EQ(listedFlag(), stored);
    fs::create_directories(work.path());
  }
  EXPECT_EQ(ProjectRepository::detectAgainstCurrentVersion(vault(), project.copyWith({.currentVersion = "../x"})),
            std::nullopt);
}

}  // namespace
}  // namespace kivo
