/*
 * Checks the wording and the safeguards around actions that a user confirms first. The notice
 * tests build result objects by hand and need no project, while the question and rollback tests
 * run real workflows on the fixture's folder. For a rollback, the preview shown with the question
 * is handed back when the action runs, and the two must agree on the current version.
 */
#include "domain/workflows/confirmed_actions.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/workflows/commit.h"
#include "workflow_test_support.h"

namespace kivo {
namespace {

// Nothing needs to exist on disk: the notices take the id from the last part of the directory, so
// "/vault/backups/B1" reads as B1.
WorkingTreeBackup backupNamed(const std::string& id) {
  WorkingTreeBackup backup;
  backup.directory = "/vault/backups/" + id;
  return backup;
}

TEST(ConfirmedActionNoticesTest, SayWhatRanThenWhatWasKept) {
  const ConcurrentChanges none;
  const ConcurrentChanges meanwhile{.left = {"a.txt"}, .backup = std::nullopt};
  const auto restored = [](std::size_t files, std::optional<WorkingTreeBackup> backup, ConcurrentChanges later) {
    RestoreFilesResult result;
    result.version = "1.2.0";
    // The notice uses the number of restored files, not their names, so one repeated placeholder
    // is enough. It also decides between "1 file" and "3 files".
    result.restored.assign(files, "f");
    result.backup = std::move(backup);
    result.meanwhile = std::move(later);
    return result;
  };
  const auto backupRestored = [](std::optional<WorkingTreeBackup> backup) {
    BackupRestoreResult result;
    result.backup = std::move(backup);
    // The notice for a restored backup is this history message with a full stop added.
    result.entry.message = "Restored backup 20240312-153000-000000";
    return result;
  };
  const std::string keptLine = "Uncommitted changes were backed up as B1.";
  const std::string leftLine = "1 file changed while this ran and was left as it is: a.txt.";
  // Where a notice has several parts, their order is fixed: what ran, then the backup that was
  // made, then the files left alone. The case with three files has all of them.
  const struct {
    std::string notice;
    std::string expected;
  } cases[] = {
      {cleanedNotice(CleanResult()), "Working tree restored."},
      {cleanedNotice({.backup = backupNamed("B1"), .entry = {}, .meanwhile = none}), "Working tree restored. " + keptLine},
      {cleanedNotice({.backup = std::nullopt, .entry = {}, .meanwhile = meanwhile}), "Working tree restored. " + leftLine},
      {restoredFilesNotice(restored(1, std::nullopt, none)), "Restored 1 file from v1.2.0."},
      {restoredFilesNotice(restored(3, backupNamed("B1"), meanwhile)),
       "Restored 3 files from v1.2.0. " + keptLine + " " + leftLine},
      {restoredBackupNotice(backupRestored(std::nullopt)), "Restored backup 20240312-153000-000000."},
      {restoredBackupNotice(backupRestored(backupNamed("B1"))), "Restored backup 20240312-153000-000000. " + keptLine},
      {deletedProjectNotice(std::nullopt), "Project deleted."},
      {deletedProjectNotice("/vault/kept-backups/p1"), "Project deleted. Its backups were kept in /vault/kept-backups/p1."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.notice, c.expected);
}

class ConfirmedActionsTest : public test::WorkflowTest {};

TEST_F(ConfirmedActionsTest, TheDeleteQuestionCountsTheBackupsAndOffersToDeleteThem) {
  write("a.txt", "stored");
  const ProjectModel project = createProject();
  // With no backups there is nothing to offer, so the option text is empty.
  EXPECT_EQ(deleteProjectQuestion(vault(), project.id), (DeleteProjectQuestion{deleteProjectConfirmation(0), ""}));

  const struct {
    std::size_t backups;
    std::string option;
  } cases[] = {{1, "Also delete its backup"}, {3, "Also delete its 3 backups"}};
  // Carried over between the cases: the first makes one backup, the second adds two more to reach
  // three.
  std::size_t made = 0;
  for (const auto& c : cases) {
    for (; made < c.backups; ++made) {
      clock = clock + std::chrono::seconds(1);
      // Each clean puts "stored" back, so the file must be changed again or the next clean would
      // have nothing to back up.
      write("a.txt", "work " + std::to_string(made));
      ASSERT_TRUE(cleanWorkingTree(repo, versions, project).backup);
    }
    const DeleteProjectQuestion asked = deleteProjectQuestion(vault(), project.id);
    EXPECT_EQ(asked.question, deleteProjectConfirmation(c.backups));
    EXPECT_EQ(asked.option, c.option);
  }
}

// The question names the versions above the target as the preview saw
// them; a commit made while it is asked must not be discarded unnamed.
TEST_F(ConfirmedActionsTest, ARollbackRunsOnlyFromTheVersionItsQuestionNamed) {
  write("a.txt", "0");
  ProjectModel project = createProject();
  for (int i = 1; i <= 2; ++i) {
    // The content matches the patch number, so 1.0.1 holds "1" and 1.0.2 holds "2". The last check
    // uses this to tell which version came back.
    write("a.txt", std::to_string(i));
    project = commitChanges(repo, versions, project.id, {.message = "step"}).project;
  }
  const RollbackPreview asked = previewRollback(repo, versions, project, "1.0.0");
  EXPECT_EQ(asked.currentVersion, "1.0.2");

  write("a.txt", "3");
  // The result is ignored, so project still says 1.0.2 while the stored project is at 1.0.3.
  commitChanges(repo, versions, project.id, {.message = "meanwhile"});
  try {
    rollbackAsPreviewed(repo, versions, project.id, asked);
    FAIL() << "rolled back past a version the question did not name";
  } catch (const InputError& error) {
    EXPECT_EQ(error.message(),
              "The project changed since this rollback was chosen; it is now at v1.0.3. Review it and try again.");
  }
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1", "1.0.2", "1.0.3"}));

  const RollbackResult result =
      rollbackAsPreviewed(repo, versions, project.id, previewRollback(repo, versions, project, "1.0.1"));
  EXPECT_EQ(result.project.currentVersion, "1.0.1");
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_EQ(read("a.txt"), "1");
}

}  // namespace
}  // namespace kivo
