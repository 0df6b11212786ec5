/*
 * Exercises the life of a backup of uncommitted work: listing, restoring, deleting and recognising
 * damage. The fixture commits a folder, changes it and cleans it, so the tests start with the
 * folder back at 1.0.0 and one backup holding the changes. They reach that backup by id through
 * the workflow functions, and directly on disk, where its manifest.json or stored files are
 * altered to imitate damage or an older layout.
 */
#include "domain/workflows/backups.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/workflows/commit.h"
#include "core/support/input_text.h"
#include "domain/workflows/maintenance.h"
#include "../services/version_test_support.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class BackupsTest : public test::WorkflowTest {
 protected:
  // A project at 1.0.0 whose working folder then had uncommitted work that a
  // clean put aside: notes.txt edited, draft.txt added, old.txt deleted.
  void SetUp() override {
    // Both files must exist before createProject, because the first version records what the
    // folder holds at that moment. Written later, they would count as additions.
    write("notes.txt", "committed");
    write("old.txt", "old");
    project = createProject();
    write("notes.txt", "edited");
    write("draft.txt", "draft");
    fs::remove(work / "old.txt");
    clean = cleanWorkingTree(repo, versions, project);
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
    // clean.backup without checking it.
    ASSERT_TRUE(clean.backup.has_value());
  }

  ProjectModel project;
  CleanResult clean;
};

TEST_F(BackupsTest, ListsBackupsNewestFirstWithTheirCounts) {
  const std::vector<BackupSummary> backups = listBackups(vault(), project.id);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].id, backupId(*clean.backup));
  EXPECT_EQ(backups[0].baseVersion, "1.0.0");
  EXPECT_EQ(backups[0].createdAt, clean.backup->createdAt);
  EXPECT_EQ(std::tie(backups[0].added, backups[0].modified, backups[0].deleted),
            std::make_tuple(std::size_t{1}, std::size_t{1}, std::size_t{1}));
  EXPECT_EQ(countBackups(vault(), project.id), 1u);
  EXPECT_EQ(backupNotice(clean.backup), "Uncommitted changes were backed up as " + backupId(*clean.backup) + ".");
  EXPECT_EQ(backupNotice(std::nullopt), std::nullopt);
}

TEST_F(BackupsTest, RestoringPutsTheWorkBackAndKeepsWhatItReplaces) {
  write("notes.txt", "newer thoughts");  // would be lost without a backup
  const BackupRestoreResult result = restoreBackup(repo, project, backupId(*clean.backup));
  EXPECT_EQ(read("notes.txt"), "edited");
  EXPECT_EQ(read("draft.txt"), "draft");
  EXPECT_FALSE(fs::exists(work / "old.txt"));
  // The clean had put old.txt back, and the backup recorded it as deleted, so restoring the backup
  // deletes it again and reports it here.
  EXPECT_EQ(result.removed, (std::vector<std::string>{"old.txt"}));
  ASSERT_TRUE(result.backup.has_value());
  EXPECT_EQ(test::readText(result.backup->directory / "files/notes.txt"), "newer thoughts");
  EXPECT_EQ(repo.loadHistory(project.id, 1).front().message, "Restored backup " + backupId(*clean.backup));
  EXPECT_EQ(listBackups(vault(), project.id).size(), 2u);  // the restored one stays
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0"}));
}

TEST_F(BackupsTest, DeletingRemovesOnlyThatBackup) {
  EXPECT_THROW(deleteBackup(vault(), project.id, "20000101-000000-000000"), InputError);
  // Joined to the backups folder as it stands, this id would lead to the project's versions
  // folder, so it must be refused as an id. The last check of this test shows that 1.0.0 survived.
  EXPECT_THROW(deleteBackup(vault(), project.id, "../versions"), InputError);
  deleteBackup(vault(), project.id, backupId(*clean.backup));
  EXPECT_TRUE(listBackups(vault(), project.id).empty());
  // is_empty throws on a missing path, so this also requires the backups folder itself to stay.
  EXPECT_TRUE(fs::is_empty(projectDir(project.id) / "backups"));
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0"}));
}

TEST_F(BackupsTest, ADamagedBackupIsListedAndNotRestored) {
  removeTree(clean.backup->directory / "files/draft.txt");
  EXPECT_THROW(restoreBackup(repo, project, backupId(*clean.backup)), GeneralError);
  // The backup's copy of notes.txt is intact, yet it was not written: one missing copy stops the
  // whole restore.
  EXPECT_EQ(read("notes.txt"), "committed");
  test::writeFile(clean.backup->directory / "manifest.json", "{\"added\": [\"../../escape\"]}");
  // An unusable manifest must neither make the listing throw nor drop the entry; the fault is
  // reported in problem instead.
  EXPECT_TRUE(listBackups(vault(), project.id).front().problem.has_value());
}

// What a power cut or a bad disk leaves of a stored copy: the restore names
// the copy and changes nothing, neither the working folder nor the history
// nor the backups.
TEST_F(BackupsTest, ACopyThatLostItsBytesIsRefusedByNameAndNothingChanges) {
  const std::string id = backupId(*clean.backup);
  const fs::path copy = clean.backup->directory / "files/notes.txt";
  struct Case {
    const char* label;
    std::string bytes;
    // The listing flags the emptied copy but not the one cut to 3 of its 6 bytes. Where this is
    // false, it takes backupProblem or a restore to notice the damage.
    bool listedDamaged;  // seen without reading the copy
  };
  const Case cases[] = {
      {"emptied", "", true},
      {"other bytes of the same length", "EDITED", false},
      {"cut short", "edi", false},
  };
  // The folder is dirty again, so a restore that saved it before checking the copies would leave a
  // second backup behind.
  write("notes.txt", "newer thoughts");
  for (const Case& c : cases) {
    // The stored copy may be read-only; adding the owner's write bit lets the test overwrite it.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    test::writeFile(copy, c.bytes);
    const auto before = test::fileTree(work.path());
    const auto history = repo.loadHistory(project.id, 10);
    try {
      restoreBackup(repo, project, id);
      ADD_FAILURE() << c.label << ": restored";
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.message(), "Backup " + id +
                                     " is damaged: notes.txt does not hold the bytes it recorded. Nothing was "
                                     "restored.")
          << c.label;
    }
    // Unlike the listing, this finds the damage in all three cases, including the copy whose
    // length still matches.
    EXPECT_EQ(backupProblem(vault(), project.id, id), "notes.txt does not hold the bytes it recorded") << c.label;
    EXPECT_EQ(test::fileTree(work.path()), before) << c.label;
    EXPECT_EQ(repo.loadHistory(project.id, 10), history) << c.label;
    const std::vector<BackupSummary> listed = listBackups(vault(), project.id);
    ASSERT_EQ(listed.size(), 1u) << c.label;  // no backup of the folder was made either
    EXPECT_EQ(listed[0].problem, c.listedDamaged ? std::optional<std::string>(
                                                       "notes.txt does not hold the bytes it recorded")
                                                 : std::nullopt)
        << c.label;
  }
}

// Backups made before manifests held digests still list and restore; they
// are marked as not verifiable.
TEST_F(BackupsTest, ABackupWithoutDigestsStillRestores) {
  EXPECT_TRUE(listBackups(vault(), project.id)[0].verifiable);
  const fs::path manifest = clean.backup->directory / "manifest.json";
  Json json = parseJson(test::readText(manifest));
  json.erase("digests");
  test::writeFile(manifest, json.dump());
  const BackupSummary listed = listBackups(vault(), project.id)[0];
  EXPECT_FALSE(listed.verifiable);
  // Not verifiable does not mean damaged: with no digests to compare against, no problem is
  // reported.
  EXPECT_EQ(backupProblem(vault(), project.id, backupId(*clean.backup)), std::nullopt);
  EXPECT_EQ(listed.problem, std::nullopt);
  restoreBackup(repo, project, backupId(*clean.backup));
  EXPECT_EQ(read("notes.txt"), "edited");
  EXPECT_EQ(read("draft.txt"), "draft");
}

TEST_F(BackupsTest, DeletingTheProjectKeepsOrRemovesItsBackups) {
  const fs::path kept = *deleteProject(repo, project.id, BackupsOnDelete::keep);
  EXPECT_EQ(kept, vaultRoot() / "kept-backups" / project.id);
  EXPECT_EQ(test::readText(kept / backupId(*clean.backup) / "files/notes.txt"), "edited");
  EXPECT_FALSE(fs::exists(projectDir(project.id)));

  // The fixture has its own createProject, so the workflow function needs the namespace. The
  // folder can be tracked again because the first project is gone by now.
  const ProjectModel other = kivo::createProject(repo, versions, {.name = "Other", .location = work.path().string()});
  write("notes.txt", "more");
  ASSERT_TRUE(cleanWorkingTree(repo, versions, other).backup);
  // Called without the third argument, deletion keeps nothing and returns no path, although this
  // project does have a backup.
  EXPECT_EQ(deleteProject(repo, other.id), std::nullopt);
  EXPECT_FALSE(fs::exists(projectDir(other.id)));
}

}  // namespace
}  // namespace kivo
