/*
 * Checks automatic checkpoints, which are stored and listed as backups but carry a checkpoint flag
 * and expire with age. The fixture tests pass explicit times to takeCheckpoint, so hours or a year
 * go by without waiting. The pruning rule is tested apart from the disk, on a plain list of names
 * and times.
 */
#include "domain/workflows/checkpoints.h"

#include <gtest/gtest.h>

#include <chrono>

#include "domain/workflows/backups.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using std::chrono::hours;

class CheckpointsTest : public test::WorkflowTest {};

TEST_F(CheckpointsTest, KeepsNewWorkOnceAndTouchesNoVersion) {
  write("notes.txt", "committed");
  const ProjectModel project = createProject();
  EXPECT_FALSE(takeCheckpoint(repo, project.id, clock).taken) << "nothing uncommitted";

  write("notes.txt", "edited");
  write("draft.txt", "draft");
  const CheckpointRun first = takeCheckpoint(repo, project.id, clock + hours(1));
  ASSERT_TRUE(first.taken);
  EXPECT_TRUE(first.taken->checkpoint);
  EXPECT_EQ(test::readText(first.taken->directory / "files/notes.txt"), "edited");

  // Unchanged since: nothing new is kept. A file touched again is.
  EXPECT_FALSE(takeCheckpoint(repo, project.id, clock + hours(2)).taken);
  // This path is already in the first checkpoint; the new content alone has to be enough for a
  // second one.
  write("draft.txt", "draft 2");
  const CheckpointRun second = takeCheckpoint(repo, project.id, clock + hours(3));
  ASSERT_TRUE(second.taken);
  EXPECT_EQ(test::readText(second.taken->directory / "files/draft.txt"), "draft 2");

  const std::vector<BackupSummary> listed = listBackups(vault(), project.id);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(listed[0].checkpoint && listed[1].checkpoint);
  EXPECT_EQ(listed[0].id, backupId(*second.taken));
  // The versions, the record and the working folder are as they were.
  EXPECT_EQ(listed.front().baseVersion, "1.0.0");
  // The local vector named listed hides the fixture's helper of that name, hence this->.
  EXPECT_EQ(this->listed(project.id), (std::vector<std::string>{"1.0.0"}));
  EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.0.0");
  EXPECT_EQ(read("draft.txt"), "draft 2");
}

TEST_F(CheckpointsTest, OrdinaryBackupsAreNeverPrunedAndAreNoCheckpoint) {
  write("notes.txt", "committed");
  const ProjectModel project = createProject();
  write("notes.txt", "edited");
  const auto before = backupWorkingTree(vault(), project.id, "1.0.0", work.path(), clock);
  ASSERT_TRUE(before);
  EXPECT_FALSE(listBackups(vault(), project.id).front().checkpoint);
  // A year on, a checkpoint run prunes old checkpoints only.
  write("notes.txt", "edited again");
  // A year is far beyond the four weeks a checkpoint may live, so the ordinary backup would be
  // pruned here if it were mistaken for one. Afterwards it stands beside the new checkpoint, which
  // makes two.
  const CheckpointRun run = takeCheckpoint(repo, project.id, clock + hours(24 * 365));
  EXPECT_TRUE(run.pruned.empty());
  EXPECT_EQ(listBackups(vault(), project.id).size(), 2u);
}

TEST(CheckpointPruningTest, KeepsAllForADayThenDailyThenWeeklyThenNone) {
  const LocalDateTime now = LocalDateTime::fromParts(2027, 3, 31, 12);
  const auto at = [&](int hoursAgo) { return now - hours(hoursAgo); };
  const std::vector<std::pair<std::string, LocalDateTime>> checkpoints{
      {"1h", at(1)},          {"23h", at(23)},                                // the last day: all
      {"26h", at(26)},        {"30h", at(30)},                                // Mar 30: the newest
      {"3d", at(3 * 24)},     {"3d+1h", at(3 * 24 + 1)},                      // Mar 28: the newest
      {"8d", at(8 * 24)},     {"9d", at(9 * 24)},     {"15d", at(15 * 24)},   // weeks 1 and 2
      {"27d", at(27 * 24)},   {"29d", at(29 * 24)},                           // week 3; past four weeks
  };
  // Within a day or week the newest survives. 26h and 30h before noon on Mar 31 are 10:00 and
  // 06:00 on Mar 30, so 30h goes. 8d and 9d share a week, so 9d goes, while 15d and 27d are alone
  // in theirs and stay. 29d is past 28 days and goes even though nothing newer shares its week.
  EXPECT_EQ(checkpointsToPrune(checkpoints, now), (std::vector<std::string>{"30h", "3d+1h", "9d", "29d"}));
  EXPECT_TRUE(checkpointsToPrune({}, now).empty());
}

}  // namespace
}  // namespace kivo
