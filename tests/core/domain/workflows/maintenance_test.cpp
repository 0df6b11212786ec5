/*
 * Exercises the housekeeping side of a project: the texts shown for export, deletion and integrity
 * checks, and the workflows that delete a project, prune its versions or clean its folder. The
 * text functions are called directly with small inputs. The workflows run against a test vault
 * through `repo` and `versions`, and the tests then read back the version list, the files on disk
 * and the newest history entry. The prune tests depend on a fixture that moves the shared `clock`
 * before each commit, so the ages of versions are exact.
 */
#include "domain/workflows/maintenance.h"

#include <limits>

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/workflows/commit.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(MaintenanceTest, ProposedExportFileName) {
  struct Case {
    std::string_view name;
    std::string file;
  };
  // Replacement is one for one, with no trimming or merging: the leading space, the double space
  // and the trailing space of the second name give one, two and one underscores. An empty name
  // leaves just the suffix.
  const Case cases[] = {
      {"My App", "My_App.kivo.zip"},
      {" two  spaces ", "_two__spaces_.kivo.zip"},
      {"a/b:c\tTab", "a/b:c\tTab.kivo.zip"},  // only spaces are replaced
      {"", ".kivo.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proposedExportFileName(c.name), c.file);
  }
}

TEST(MaintenanceTest, TheDeleteQuestionCountsTheBackupsAndOffersToDeleteThem) {
  // Zero gives an empty text, one leaves the number out, and larger counts include it.
  EXPECT_EQ(deleteBackupsChoice(0), "");
  EXPECT_EQ(deleteBackupsChoice(1), "Also delete its backup");
  EXPECT_EQ(deleteBackupsChoice(3), "Also delete its 3 backups");
  EXPECT_EQ(deleteProjectConfirmation(0).message.find("kept-backups"), std::string::npos);
  EXPECT_NE(deleteProjectConfirmation(2).message.find("Its 2 backups of uncommitted work will be kept"),
            std::string::npos);
}

class MaintenanceVaultTest : public test::VaultTest {
 protected:
  ProjectRepository repo{vault()};
};

TEST_F(MaintenanceVaultTest, DeleteProjectKeepsTheWorkingFolder) {
  test::writeFile(home() / "work/a.txt", "a");
  const ProjectModel gone = repo.createProject("Gone", (home() / "work").string(), "", "1.0.0");
  fs::create_directories(home() / "other");
  // A second project shows that the deletion takes one entry out of the list and leaves its
  // neighbour.
  const ProjectModel kept = repo.createProject("Kept", (home() / "other").string(), "", "1.0.0");

  deleteProject(repo, gone.id);
  EXPECT_FALSE(fs::exists(vaultRoot() / "projects" / gone.id));
  EXPECT_EQ(test::readText(home() / "work/a.txt"), "a");
  const auto listed = repo.loadAllProjects();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, kept.id);
}

TEST(MaintenanceTest, IntegritySummary) {
  EXPECT_EQ(integritySummary({3, {}}), "Integrity OK \u2014 3 versions checked.");
  EXPECT_EQ(integritySummary({1, {}}), "Integrity OK \u2014 1 version checked.");
  // Five problems go in and three come out: the list is cut after the third, and the text gives no
  // hint of the other two.
  EXPECT_EQ(integritySummary({2, {"1.0.0: missing a", "1.0.0: missing b", "1.1.0: hash mismatch c",
                                  "1.1.0: missing d", "1.1.0: missing e"}}),
            "Integrity problems: 1.0.0: missing a, 1.0.0: missing b, 1.1.0: hash mismatch c");
}

// Versions 1.0.0 to 1.0.3, one day apart; the current version is 1.0.3.
class PruneTest : public test::WorkflowTest {
 protected:
  void SetUp() override {
    // Creation falls on 1 March and the clock advances before each commit, so 1.0.3 is dated 4
    // March, where the clock also stands when a test begins.
    clock = LocalDateTime::fromParts(2024, 3, 1);
    write("n.txt", "0");
    project = createProject();
    for (int i = 1; i <= 3; ++i) {
      clock = clock + std::chrono::hours(24);
      write("n.txt", std::to_string(i));
      // The model returned by the last commit is kept because the tests hand `project` straight to
      // the prune functions, which protect its current version.
      project = commitChanges(repo, versions, project.id, {.message = "m"}).project;
    }
  }

  HistoryEntry lastEntry() const { return repo.loadHistory(project.id, 1).at(0); }

  ProjectModel project;
};

TEST_F(PruneTest, DeleteSelectedKeepsTheTickingOrder) {
  const auto left = deleteSelectedVersions(repo, versions, project, {"1.0.2", "1.0.0"});
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.1", "1.0.3"}));
  EXPECT_EQ(lastEntry().message, "Pruned selected versions");
  // The metadata keeps the selection in the order it was passed, 1.0.2 before 1.0.0, although the
  // listing above is ascending.
  EXPECT_EQ(toCompactJson(*lastEntry().metadata), R"({"versions":["1.0.2","1.0.0"],"protected_version":"1.0.3"})");
}

TEST_F(PruneTest, DeleteSelectedRefusesTheCurrentOrAnUnknownVersion) {
  struct Case {
    std::vector<std::string> selected;
    std::string message;
  };
  // The first two selections start with a version that could be deleted by itself. All four
  // versions must survive the loop, so the whole selection has to be checked before the first
  // removal.
  const Case cases[] = {
      {{"1.0.0", "1.0.3"}, "v1.0.3 is the current version and cannot be pruned."},
      {{"1.0.1", "2.0.0"}, "Version 2.0.0 does not exist."},
      {{}, "Select at least one version to delete."},
  };
  for (const Case& c : cases) {
    try {
      deleteSelectedVersions(repo, versions, project, c.selected);
      // Without this line a call that wrongly succeeds would pass unnoticed, as the message is
      // compared only in the handler.
      ADD_FAILURE() << "expected a refusal";
    } catch (const InputError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
  EXPECT_EQ(listed(project.id).size(), 4u);
  // The newest entry is still the fixture's last commit, so a refused prune writes nothing to the
  // history.
  EXPECT_EQ(lastEntry().type, HistoryEventType::commit);
}

TEST_F(PruneTest, KeepNewestLogsEvenWhenNothingGoes) {
  keepNewestVersions(repo, versions, project, 10);
  EXPECT_EQ(listed(project.id).size(), 4u);
  EXPECT_EQ(lastEntry().message, "Pruned versions, keeping newest 10");
  EXPECT_EQ(toCompactJson(*lastEntry().metadata), R"({"keep_latest":10,"protected_version":"1.0.3"})");

  keepNewestVersions(repo, versions, project, 1);
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.3"}));
  // Zero is refused rather than read as "keep just the current version".
  EXPECT_THROW(keepNewestVersions(repo, versions, project, 0), InputError);
}

TEST_F(PruneTest, PruneByAgeSparesTheCurrentVersion) {
  // The clock now stands at 14 March, so the limit of two days falls on 12 March. Version 1.0.3 of
  // 4 March is too old as well and stays only because it is current.
  clock = clock + std::chrono::hours(24 * 10);  // every version is now older than 2 days
  pruneVersionsOlderThan(repo, versions, project, 2);
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.3"}));
  EXPECT_EQ(lastEntry().message, "Pruned versions older than 2 days");
  EXPECT_EQ(toCompactJson(*lastEntry().metadata), R"({"older_than_days":2,"protected_version":"1.0.3"})");
}

TEST_F(PruneTest, AHugeAgeDeletesNothing) {
  // Counting back this many days would overflow ordinary date arithmetic; the expected outcome is
  // that no version is old enough.
  pruneVersionsOlderThan(repo, versions, project, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(listed(project.id).size(), 4u);
}

class CleanTest : public test::WorkflowTest {};

TEST_F(CleanTest, RestoresTheCurrentVersionAfterABackup) {
  write("a.txt", "committed");
  const ProjectModel project = createProject();
  write("a.txt", "edited");
  // One changed file and one new file cover both effects of a clean: the first is put back, the
  // second removed, and both must be in the backup.
  write("b.txt", "added");

  const CleanResult result = cleanWorkingTree(repo, versions, project);
  EXPECT_EQ(read("a.txt"), "committed");
  EXPECT_FALSE(fs::exists(work / "b.txt"));
  ASSERT_TRUE(result.backup);
  EXPECT_EQ(test::readText(result.backup->directory / "files/a.txt"), "edited");
  EXPECT_EQ(test::readText(result.backup->directory / "files/b.txt"), "added");

  const HistoryEntry entry = repo.loadHistory(project.id, 1).at(0);
  // The entry handed to the caller must equal the stored one, so a view can show it without
  // reading the history again.
  EXPECT_EQ(entry, result.entry);
  EXPECT_EQ(entry.type, HistoryEventType::cleanWorkingTree);
  EXPECT_EQ(entry.message, "Restored working tree to v1.0.0");
  EXPECT_EQ(toCompactJson(*entry.metadata), R"({"version":"1.0.0","backup":true})");
}

}  // namespace
}  // namespace kivo
