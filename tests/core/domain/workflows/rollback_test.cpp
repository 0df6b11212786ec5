/*
 * Covers going back to an earlier version: which targets are offered and accepted, what happens to
 * the folder, the newer versions and the project record, and what is saved first. The caller's
 * path is to list candidates, check the chosen one against the vault, then pass the checked model
 * to `rollback`. The fixture commits four versions with different file content, so the content of
 * `counter.txt` tells which version is in the folder. The later tests disturb the vault or the
 * folder beforehand to pin the order of backup, restore and discard.
 */
#include "domain/workflows/rollback.h"

#include <gtest/gtest.h>

#include "core/domain/services/version_test_support.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "domain/workflows/commit.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class RollbackTest : public test::WorkflowTest {
 protected:
  // Versions 1.0.0 to 1.3.0, each committed with its own counter.txt content.
  void SetUp() override {
    write("counter.txt", "1.0.0");
    project = createProject();
    // Minor bumps give 1.1.0 the content "a", 1.2.0 "b" and 1.3.0 "c"; the later checks of
    // `counter.txt` rely on this pairing.
    for (const std::string message : {"a", "b", "c"}) {
      write("counter.txt", message);
      project = commitChanges(repo, versions, project.id, {.message = message, .bump = VersionBump::minor}).project;
    }
  }

  // Turns the outcome into text so that acceptance and refusals can be compared in one line each.
  // Only `InputError` counts as a refusal; another exception escapes and fails the test.
  std::string refusal(const std::string& projectId, const std::string& target) {
    try {
      checkRollbackTarget(repo, versions, projectId, target);
    } catch (const InputError& error) {
      return error.message();
    }
    return "accepted";
  }

  ProjectModel project;
};

TEST_F(RollbackTest, CandidatesAreTheLowerVersionsHighestFirst) {
  std::vector<std::string> texts;
  for (const auto& version : rollbackCandidates(VersionCatalogue(versions).listVersions(project.id), "1.3.0")) {
    texts.push_back(version.version);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1.2.0", "1.1.0", "1.0.0"}));
  // The lowest version has nothing below it, which gives an empty list and not an error.
  EXPECT_TRUE(rollbackCandidates(VersionCatalogue(versions).listVersions(project.id), "1.0.0").empty());
}

TEST_F(RollbackTest, TargetMustBeAListedLowerVersion) {
  // The current version, a version that never existed, malformed text and a pruned version all get
  // this one message, as the remedy is the same for each.
  const std::string gone = "That rollback target is no longer available. Refresh and choose an earlier snapshot.";
  EXPECT_EQ(refusal(project.id, "1.1.0"), "accepted");
  EXPECT_EQ(refusal(project.id, "1.3.0"), gone);  // the current one
  EXPECT_EQ(refusal(project.id, "1.0.5"), gone);  // never existed
  EXPECT_EQ(refusal(project.id, "x"), gone);
  // Removes the version behind the back of `checkRollbackTarget`, which had accepted it above. The
  // check must therefore look at the vault again on each call.
  VersionPruning(versions).deleteVersion(project.id, "1.1.0");  // pruned elsewhere meanwhile
  EXPECT_EQ(refusal(project.id, "1.1.0"), gone);
  EXPECT_EQ(refusal("unknown-project", "1.0.0"), "Project metadata is unavailable.");
}

TEST_F(RollbackTest, RollsBackDiscardsNewerVersionsAndContinuesFromTheTarget) {
  const ProjectModel checked = checkRollbackTarget(repo, versions, project.id, "1.1.0");
  const RollbackResult result = rollback(repo, versions, checked, "1.1.0");

  EXPECT_EQ(read("counter.txt"), "a");
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.1.0"}));
  EXPECT_FALSE(result.backup);  // the folder was clean
  const ProjectModel stored = *repo.loadProject(project.id);
  // The returned model must match the stored record, so a caller can go on with it without loading
  // the project again.
  EXPECT_EQ(stored, result.project);
  EXPECT_EQ(stored.currentVersion, "1.1.0");
  EXPECT_EQ(stored.versionCount, 2);
  const HistoryEntry entry = repo.loadHistory(project.id, 1).at(0);
  EXPECT_EQ(entry.type, HistoryEventType::rollback);
  EXPECT_EQ(entry.message, "Rolled back to v1.1.0");
  EXPECT_EQ(*entry.metadata, (Json{{"version", "1.1.0"}}));

  write("counter.txt", "next");
  // Numbering continues from the target: 1.1.0 is followed by 1.1.1, not by a successor of the
  // discarded 1.3.0.
  EXPECT_EQ(commitChanges(repo, versions, stored.id, {.message = "next"}).version.version, "1.1.1");
}

// Exactly the directories named as versions above the target go, and their
// records are never read: a damaged one does not stop the rollback.
TEST_F(RollbackTest, DiscardsExactlyTheVersionsAboveTheTargetWithoutReadingThem) {
  const fs::path versionsDir = projectDir(project.id) / "versions";
  test::writeFile(versionsDir / "1.2.0/meta.json", "{ damaged");
  fs::create_directories(versionsDir / "1.2.5/files");  // no record: never listed, still above
  fs::create_directories(versionsDir / "1.0.5/files");  // no record, below: left alone

  const RollbackResult result = rollback(repo, versions, project, "1.1.0");

  // `remaining` names versions with a record, so 1.0.5 is absent here although its directory is
  // still on disk, as the next check shows. The stored version count follows the same rule and
  // stays at 2.
  EXPECT_EQ(result.remaining, (std::vector<std::string>{"1.0.0", "1.1.0"}));
  EXPECT_EQ(test::entryNames(versionsDir), (std::vector<std::string>{"1.0.0", "1.0.5", "1.1.0"}));
  EXPECT_EQ(repo.loadProject(project.id)->versionCount, 2);
  EXPECT_EQ(read("counter.txt"), "a");
}

// A window leaves the removal of the discarded snapshots for later: they are
// out of the catalogue at once, and whichever of the caller or the next
// writer's recovery gets to them first removes them.
TEST_F(RollbackTest, TheCallerMayRemoveTheDiscardedVersionsLater) {
  const fs::path versionsDir = projectDir(project.id) / "versions";
  const RollbackResult result = rollback(repo, versions, project, "1.1.0", {}, DiscardedRemoval::byCaller);

  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.1.0"}));
  ASSERT_EQ(result.discarded.size(), 2u);
  for (const fs::path& trash : result.discarded) {
    // The discarded snapshots wait beside the live versions, still complete, and `listed` must not
    // report them.
    EXPECT_EQ(trash.parent_path(), versionsDir);
    EXPECT_TRUE(fs::exists(trash / "meta.json")) << trash;
  }

  write("counter.txt", "next");
  commitChanges(repo, versions, project.id, {.message = "next"});
  // The commit above may already have removed these directories, so the call has to cope with
  // paths that are gone. The exact list of names below shows that nothing is left over, whoever
  // did the work.
  removeDiscardedVersions(result.discarded);
  EXPECT_EQ(test::entryNames(versionsDir), (std::vector<std::string>{"1.0.0", "1.1.0", "1.1.1"}));
}

TEST_F(RollbackTest, UncommittedWorkIsBackedUpBeforeItIsReplaced) {
  write("counter.txt", "unsaved edit");
  write("draft.txt", "new file");
  const RollbackResult result = rollback(repo, versions, project, "1.2.0");

  ASSERT_TRUE(result.backup);
  EXPECT_EQ(test::readText(result.backup->directory / "files/counter.txt"), "unsaved edit");
  EXPECT_EQ(test::readText(result.backup->directory / "files/draft.txt"), "new file");
  // The backup records the version the edits were based on, 1.3.0, not the 1.2.0 being restored.
  EXPECT_EQ(result.backup->baseVersion, "1.3.0");
  EXPECT_EQ(read("counter.txt"), "b");
  // The draft is in no version, so restoring 1.2.0 takes it out of the folder; the backup then
  // holds its copy.
  EXPECT_FALSE(fs::exists(work / "draft.txt"));
}

TEST_F(RollbackTest, NoBackupNoRestore) {
  write("counter.txt", "unsaved edit");
  // A regular file under this name prevents a directory from being made there, so the backup
  // cannot be written.
  test::writeFile(projectDir(project.id) / "backups", "a file where the backups directory belongs");

  EXPECT_THROW(rollback(repo, versions, project, "1.0.0"), std::exception);
  // The edit, the version list and the current version must all be as before. If the restore or
  // the discarding began before the backup was complete, one of these checks would fail and the
  // edit could be lost.
  EXPECT_EQ(read("counter.txt"), "unsaved edit");
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.1.0", "1.2.0", "1.3.0"}));
  EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.3.0");
}

TEST(RollbackConfirmationTest, MentionsTheBackup) {
  EXPECT_EQ(rollbackConfirmation("1.1.0"),
            (Confirmation{"Confirm rollback",
                          "This replaces tracked files with v1.1.0 and permanently discards newer snapshots. "
                          "Uncommitted changes are backed up first."}));
}

}  // namespace
}  // namespace kivo
