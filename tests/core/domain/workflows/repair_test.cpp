/*
 * Checks the repair of damaged snapshot files and the texts that report it. The RepairTextsTest
 * cases format reports built by hand. The RepairWorkflowTest cases damage stored copies on disk,
 * run repairProject, and compare its report, the integrity check made afterwards and the history
 * it leaves.
 */
#include "domain/workflows/repair.h"

#include <gtest/gtest.h>

#include "core/support/json.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Kind = RepairSource::Kind;

// The count covers each unrepaired file, but the list stops after three names: four entries give
// "4 files" and then b, c, b. A sentence about repaired or unrepaired files is left out when its
// count is zero.
TEST(RepairTextsTest, Summary) {
  const StoredFileRepair a{"a.txt", {"1.0.0"}, RepairSource{Kind::workingFolder, "", "a.txt"}};
  const StoredFileRepair b{"b.txt", {"1.0.0", "1.1.0"}, std::nullopt};
  const StoredFileRepair c{"src/c.txt", {"1.1.0"}, std::nullopt};
  struct Case {
    const char* label;
    RepairReport report;
    std::string summary;
  };
  const Case cases[] = {
      {"nothing damaged", {}, "Nothing needed repair."},
      {"one repaired", {{a}, {}}, "Repaired 1 file."},
      {"all repaired", {{a, a}, {}}, "Repaired 2 files."},
      {"none repaired", {{}, {b}}, "1 file could not be repaired: b.txt (v1.0.0, v1.1.0)"},
      {"some of each, three named", {{a}, {b, c, b, c}},
       "Repaired 1 file. 4 files could not be repaired: b.txt (v1.0.0, v1.1.0), src/c.txt (v1.1.0), "
       "b.txt (v1.0.0, v1.1.0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(repairSummary(c.report), c.summary) << c.label;
}

// For a stored copy, the source path is added only when it differs from the damaged file's own
// path: "a.txt" gives plain "v1.2.0", "old/a.txt" gives "v1.2.0 (old/a.txt)".
TEST(RepairTextsTest, Source) {
  struct Case {
    std::optional<RepairSource> source;
    std::string text;
  };
  const Case cases[] = {
      {RepairSource{Kind::storedCopy, "1.2.0", "a.txt"}, "v1.2.0"},
      {RepairSource{Kind::storedCopy, "1.2.0", "old/a.txt"}, "v1.2.0 (old/a.txt)"},
      {RepairSource{Kind::workingFolder, "", "a.txt"}, "the working folder"},
      {RepairSource{Kind::backup, "20261215-093012-123456", "a.txt"}, "backup 20261215-093012-123456"},
      {std::nullopt, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(repairSourceText({"a.txt", {"1.0.0"}, c.source}), c.text);
}

class RepairWorkflowTest : public test::WorkflowTest {
 protected:
  // Path of the copy kept in the project's current version, which is the one the tests damage.
  fs::path stored(const ProjectModel& project, const std::string& path) const {
    return projectDir(project.id) / "versions" / project.currentVersion / "files" / path;
  }
};

TEST_F(RepairWorkflowTest, RepairsFromTheWorkingFolderAndRecordsWhatItDid) {
  write("a.txt", "a");
  write("b.txt", "b");
  const ProjectModel project = createProject();
  // A run on an intact project must leave no trace: an empty report and no history entry.
  const RepairResult nothing = repairProject(repo, versions, project.id);
  EXPECT_EQ(nothing.report, RepairReport{});
  EXPECT_TRUE(nothing.after.isValid());
  EXPECT_FALSE(nothing.entry.has_value());

  test::tamperWith(stored(project, "a.txt"), "bad");
  test::tamperWith(stored(project, "b.txt"), "bad");
  write("b.txt", "b edited");  // no source holds b.txt any more
  // Here a.txt can be repaired, since the working folder still holds its recorded content "a". The
  // edited b.txt no longer matches what 1.0.0 recorded, so it can't serve as a source.
  const RepairResult result = repairProject(repo, versions, project.id);

  EXPECT_EQ(result.report.repaired, (std::vector<StoredFileRepair>{
                                        {"a.txt", {"1.0.0"}, RepairSource{Kind::workingFolder, "", "a.txt"}}}));
  // The check runs after the repair, so a.txt is gone from the problems and only the unrepaired
  // file remains.
  EXPECT_EQ(result.after.problems, std::vector<std::string>{"1.0.0: hash mismatch b.txt"});
  ASSERT_TRUE(result.entry.has_value());
  // The returned entry must equal the newest one read back from disk.
  EXPECT_EQ(repo.loadHistory(project.id, 1), std::vector<HistoryEntry>{*result.entry});
  EXPECT_EQ(result.entry->type, HistoryEventType::integrityCheck);
  EXPECT_EQ(result.entry->message, "Repaired 1 snapshot file(s)");
  EXPECT_EQ(result.entry->metadata, Json::parse(R"({"repaired": ["a.txt"], "unrepaired": ["b.txt"]})"));
}

// Without a readable record the working folder is unknown: the vault's own
// copies are the only sources, and no history entry is written.
TEST_F(RepairWorkflowTest, AProjectWithADamagedRecordIsRepairedFromTheVaultAlone) {
  write("a.txt", "a");
  const ProjectModel project = createProject();
  test::tamperWith(stored(project, "a.txt"), "bad");
  // Damaged only after the project was created and a.txt tampered with. The working folder still
  // holds a good a.txt, yet the file ends up unrepaired, because nothing readable says where that
  // folder is.
  test::writeFile(projectDir(project.id) / "meta.json", "{ damaged");
  // Kept as raw text, so the comparison at the end catches any change to the history file.
  const std::string history = test::readText(projectDir(project.id) / "history.jsonl");

  const RepairResult result = repairProject(repo, versions, project.id);
  EXPECT_EQ(result.report.unrepaired, (std::vector<StoredFileRepair>{{"a.txt", {"1.0.0"}, std::nullopt}}));
  EXPECT_FALSE(result.entry.has_value());
  EXPECT_EQ(test::readText(projectDir(project.id) / "history.jsonl"), history);
}

}  // namespace
}  // namespace kivo
