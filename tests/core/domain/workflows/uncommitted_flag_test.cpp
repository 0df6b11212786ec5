/*
 * Checks how a scan of the working folder ends up as the project's stored flag for uncommitted
 * changes. scanProject compares the folder with the current version and writes no flag;
 * storeScannedFlag then writes it and returns whether it wrote anything.
 */
#include "domain/workflows/uncommitted_flag.h"

#include <gtest/gtest.h>

#include "workflow_test_support.h"

namespace kivo {
namespace {

// The rescan-then-flag sequence shared by the project screen and `kivo-cli
// status`: the flag follows the scan, but never over a newer record.
class UncommittedFlagTest : public test::WorkflowTest {
 protected:
  // The project must exist, as the loaded result is dereferenced directly.
  bool storedFlag(const std::string& id) const { return repo.loadProject(id)->hasUncommittedChanges; }
};

TEST_F(UncommittedFlagTest, ScanOfAnUnknownProjectIsNothing) {
  EXPECT_EQ(scanProject(repo, "no-such-project"), std::nullopt);
}

TEST_F(UncommittedFlagTest, FlagFollowsTheScanOfTheCurrentVersion) {
  write("a.txt", "one");
  const ProjectModel project = createProject();

  auto scan = scanProject(repo, project.id);
  ASSERT_TRUE(scan);
  EXPECT_FALSE(scan->changes.hasChanges());
  EXPECT_FALSE(storeScannedFlag(repo, *scan)) << "clean folder, clean flag: nothing to write";

  write("a.txt", "second");
  scan = scanProject(repo, project.id);
  ASSERT_EQ(scan->changes.modified.size(), 1u);
  EXPECT_EQ(scan->changes.modified[0].path, "a.txt");
  EXPECT_TRUE(storeScannedFlag(repo, *scan));
  EXPECT_TRUE(storedFlag(project.id));
  EXPECT_FALSE(storeScannedFlag(repo, *scan)) << "the stored flag says so by now";

  // Going back to the committed content clears the flag again. It takes a new scan, since the
  // earlier one still reports the edit.
  write("a.txt", "one");
  EXPECT_TRUE(storeScannedFlag(repo, *scanProject(repo, project.id)));
  EXPECT_FALSE(storedFlag(project.id));
}

TEST_F(UncommittedFlagTest, ScanOfAnOlderVersionLeavesTheRecordAlone) {
  write("a.txt", "one");
  const ProjectModel project = createProject();
  write("a.txt", "second");
  const auto scan = scanProject(repo, project.id);

  // A commit since the scan decided the flag itself.
  repo.updateProject(repo.loadProject(project.id)->copyWith({.currentVersion = "1.0.1"}));
  // The scan belongs to the version before 1.0.1. Comparing the whole file text shows that no
  // other field was touched either.
  const std::string before = test::readText(projectDir(project.id) / "meta.json");
  EXPECT_FALSE(storeScannedFlag(repo, *scan));
  EXPECT_EQ(test::readText(projectDir(project.id) / "meta.json"), before);

  repo.deleteProject(project.id);
  EXPECT_FALSE(storeScannedFlag(repo, *scan)) << "project gone";
}

}  // namespace
}  // namespace kivo
