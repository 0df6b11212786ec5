/*
 * Runs checkpoint across two projects, one edited since its creation and one untouched, and checks
 * that just the edited one gets a checkpoint. A second run finds nothing new, and the checkpoint
 * shows among the backups without adding a version.
 */
#include "cli_fixture.h"

namespace kivo::test {
namespace {

class CliCheckpointTest : public CliTest {};

TEST_F(CliCheckpointTest, EveryProjectWithNewWorkGetsOneAndTheListShowsIt) {
  write("notes.txt", "committed");
  createDemo();
  TempDir other;
  writeFile(other / "a.txt", "a");
  ok({"create", other.path().string(), "--name", "Other"});
  write("notes.txt", "edited");

  const Json run = okJson({"checkpoint"});
  ASSERT_EQ(run.size(), 2u);
  std::size_t taken = 0;
  // The checkpoint field is text where one was taken; Other has no edits, so the sum is 1.
  for (const Json& project : run) taken += project["checkpoint"].is_string() ? 1 : 0;
  EXPECT_EQ(taken, 1u);
  EXPECT_NE(ok({"checkpoint", "Demo"}).find("Demo: nothing new to keep"), std::string::npos);

  const Json backups = okJson({"backups", "Demo"});
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0]["checkpoint"].get<bool>());
  EXPECT_NE(ok({"backups", "Demo"}).find("checkpoint"), std::string::npos);
  EXPECT_EQ(okJson({"log", "Demo"}).size(), 1u) << "a checkpoint is no version";
}

}  // namespace
}  // namespace kivo::test
