#include "domain/services/vault_recovery.h"

#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

#include "../workflows/workflow_test_support.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/work_folder.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/services/commit_journal.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/snapshot_writer.h"
#include "domain/services/working_folder_journal.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/maintenance.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Sorted because directory_iterator gives no fixed order. Dot names are included, so hidden
// leftovers show up in the comparisons.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class VaultRecoveryTest : public test::WorkflowTest {
 protected:
  // The file must exist before the project is created, so that version 1.0.0 contains it and a
  // later write to a.txt is a change to commit.
  void SetUp() override {
    write("a.txt", "one");
    project = createProject();
  }
  ProjectModel project;
};

TEST_F(VaultRecoveryTest, ProjectLeftoversAreRemovedAndCompleteVersionsKept) {
  const fs::path dir = projectDir(project.id);
  // What killed writers leave: temporaries of replaced records, a snapshot and
  // a backup being built, trash.
  test::writeFile(dir / "meta.json.123-0123456789abcdef.tmp", "{");
  test::writeFile(dir / "goals.json.tmp", "[");
  fs::create_directories(dir / "versions/.1.0.1.3f0c2a4e.tmp/files");
  fs::create_directories(dir / "versions/.trash-1.0.2-0123456789abcdef/files");
  fs::create_directories(dir / "backups/.20240312-101010-000000.x.tmp/files");

  recoverProject(vault(), project.id);

  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"backups", "goals.json", "history.jsonl", "meta.json", "notes.md",
                                                    "versions"}));
  EXPECT_EQ(namesIn(dir / "versions"), std::vector<std::string>{"1.0.0"});
  EXPECT_TRUE(namesIn(dir / "backups").empty());
  EXPECT_TRUE(vault().takeRecoveryNotices().empty());
  write("a.txt", "two");
  EXPECT_EQ(commitChanges(repo, versions, project.id, {.message = "next"}).version.version, "1.0.1");
}

// A record put back by a backup or sync tool names a lower version than the
// vault holds: nothing proves the versions above it were given up, so they
// stay and the record follows them, saying so.
TEST_F(VaultRecoveryTest, CompleteVersionsAboveAStaleRecordAreKeptAndTheRecordRepaired) {
  for (const char* text : {"two", "three", "four"}) {
    write("a.txt", text);
    commitChanges(repo, versions, project.id, {.message = text});
  }
  const auto stale = repo.loadProject(project.id)->copyWith({.currentVersion = "1.0.1", .versionCount = 2});
  repo.updateProject(stale);

  recoverProject(vault(), project.id);
  recoverProject(vault(), project.id);  // nothing left to repair

  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1", "1.0.2", "1.0.3"}));
  const ProjectModel repaired = *repo.loadProject(project.id);
  EXPECT_EQ(repaired.currentVersion, "1.0.3");
  EXPECT_EQ(repaired.versionCount, 4);
  const auto history = repo.loadHistory(project.id, 10);
  EXPECT_EQ(history.at(0).type, HistoryEventType::integrityCheck);
  EXPECT_NE(history.at(0).message.find("v1.0.3"), std::string::npos) << history.at(0).message;
  EXPECT_NE(history.at(1).type, HistoryEventType::integrityCheck);
  const auto notices = vault().takeRecoveryNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("none was removed"), std::string::npos) << notices[0];
}

// The power-cut state of a lost rename: the record names the new version,
// its complete snapshot is still under its hidden name.
TEST_F(VaultRecoveryTest, ASnapshotWhoseRenameWasLostIsPutInPlace) {
  write("a.txt", "two");
  commitChanges(repo, versions, project.id, {.message = "two"});
  const fs::path versionsDir = projectDir(project.id) / "versions";
  fs::rename(versionsDir / "1.0.1", versionsDir / ".1.0.1.3f0c2a4e-aaaa.tmp");
  fs::create_directories(versionsDir / ".1.0.1.0000-half.tmp/files");  // one killed before its record: removed

  // never "OK" without the current snapshot
  EXPECT_FALSE(SnapshotIntegrity(versions).verifyIntegrity(project.id).isValid());
  recoverProject(vault(), project.id);

  EXPECT_EQ(namesIn(versionsDir), (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_TRUE(SnapshotIntegrity(versions).verifyIntegrity(project.id).isValid());
  EXPECT_EQ(vault().takeRecoveryNotices().size(), 1u);
  write("a.txt", "three");
  EXPECT_EQ(commitChanges(repo, versions, project.id, {.message = "three"}).version.version, "1.0.2");
}

// A commit that fails once its snapshot is in the catalogue (here its record
// cannot be written) takes the version back out before reporting it.
TEST_F(VaultRecoveryTest, ACommitFailingAfterItsRenameLeavesNoVersionListed) {
  bool failRecords = false;
  const ProjectRepository failing(vault(), nullptr, [&] {
    if (failRecords) throw fs::filesystem_error("cannot write", std::make_error_code(std::errc::no_space_on_device));
    return clock;
  });
  write("a.txt", "two");
  failRecords = true;
  EXPECT_THROW(commitChanges(failing, versions, project.id, {.message = "two"}), fs::filesystem_error);
  failRecords = false;

  EXPECT_EQ(listed(project.id), std::vector<std::string>{"1.0.0"});
  EXPECT_FALSE(readCommitJournal(vault().paths(), project.id));
  EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.0.0");
  EXPECT_EQ(commitChanges(repo, versions, project.id, {.message = "two"}).version.version, "1.0.1");
}

TEST_F(VaultRecoveryTest, ACommitJournalIsFinishedOnceWhenPublishedAndDroppedOtherwise) {
  GoalModel goal;
  goal.id = "g";
  goal.title = "Goal";
  goal.createdAt = clock;
  repo.saveGoals(project.id, {goal});
  write("a.txt", "two");
  // The state of a commit killed right after it stored its record.
  const auto snapshot = SnapshotWriter(versions).createSnapshot(project.id, project.path, "1.0.1", "m", {"g"});
  const CommitJournal journal{"1.0.1", {"g"}, clock,
                              HistoryEntry{"entry-id", HistoryEventType::commit, clock, "Committed v1.0.1: m", Json::object()}};
  writeCommitJournal(vault().paths(), project.id, journal);
  repo.updateProject(project.copyWith({.currentVersion = "1.0.1", .versionCount = 2}));

  recoverProject(vault(), project.id);
  recoverProject(vault(), project.id);  // finishing twice changes nothing

  const auto goals = repo.loadGoals(project.id);
  EXPECT_EQ(goals.at(0).status, GoalStatus::completed);
  EXPECT_EQ(goals.at(0).linkedCommitVersions, std::vector<std::string>{"1.0.1"});
  const auto history = repo.loadHistory(project.id, 10);
  EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const HistoryEntry& e) { return e.id == "entry-id"; }), 1);
  EXPECT_FALSE(readCommitJournal(vault().paths(), project.id));

  // Killed before the record: the version was never acknowledged.
  write("a.txt", "three");
  SnapshotWriter(versions).createSnapshot(project.id, project.path, "1.0.2", "m", {"g"});
  writeCommitJournal(vault().paths(), project.id, {"1.0.2", {"g"}, clock, journal.entry});
  recoverProject(vault(), project.id);
  EXPECT_FALSE(readCommitJournal(vault().paths(), project.id));
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_EQ(repo.loadGoals(project.id).at(0).linkedCommitVersions, std::vector<std::string>{"1.0.1"});
  (void)snapshot;
}

// A rollback killed half way: its plan was on disk, some working files were
// switched, and an editor wrote to an uncommitted file since the backup.
TEST_F(VaultRecoveryTest, AnInterruptedRollbackIsFinishedByTheNextWriter) {
  write("b.txt", "b");
  write("a.txt", "two");
  commitChanges(repo, versions, project.id, {.message = "two"});
  write("a.txt", "three");
  commitChanges(repo, versions, project.id, {.message = "three"});
  write("mine.txt", "draft");
  const auto backup = backupWorkingTree(vault(), project.id, "1.0.2", project.path, clock);
  ASSERT_TRUE(backup);
  writeWorkingFolderJournal(vault().paths(), project.id, {.operation = "rollback",
                                         .fromVersion = "1.0.2",
                                         .restoredVersion = "1.0.0",
                                         .movesRecord = true,
                                         .backupId = backup->directory.filename().string(),
                                         .entry = {"rollback-entry", HistoryEventType::rollback, clock,
                                                   "Rolled back to v1.0.0", Json::object()}});
  write("a.txt", "one");                 // already switched
  write("mine.txt", "draft, and more");  // written after the backup

  recoverProject(vault(), project.id);

  EXPECT_EQ(read("a.txt"), "one");
  EXPECT_FALSE(fs::exists(work.path() / "b.txt"));
  EXPECT_FALSE(fs::exists(work.path() / "mine.txt"));
  EXPECT_EQ(listed(project.id), std::vector<std::string>{"1.0.0"});
  const ProjectModel stored = *repo.loadProject(project.id);
  EXPECT_EQ(stored.currentVersion, "1.0.0");
  EXPECT_EQ(stored.versionCount, 1);
  EXPECT_EQ(repo.loadHistory(project.id, 1).at(0).id, "rollback-entry");
  EXPECT_FALSE(readWorkingFolderJournal(vault().paths(), project.id));
  // Both states of the uncommitted file are kept.
  std::set<std::string> kept;
  for (const auto& entry : fs::recursive_directory_iterator(projectDir(project.id) / "backups")) {
    if (entry.path().filename() == "mine.txt") kept.insert(test::readText(entry.path()));
  }
  EXPECT_EQ(kept, (std::set<std::string>{"draft", "draft, and more"}));
  const auto notices = vault().takeRecoveryNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("was interrupted; it has now been finished"), std::string::npos) << notices[0];
}

// A plan that cannot be finished leaves the folder marked between two states:
// no commit builds on it until a clean (or the rollback again) settles it.
TEST_F(VaultRecoveryTest, AnOperationThatCannotBeFinishedBlocksCommitsUntilSettled) {
  write("a.txt", "two");
  commitChanges(repo, versions, project.id, {.message = "two"});
  writeWorkingFolderJournal(vault().paths(), project.id, {.operation = "rollback",
                                         .fromVersion = "1.0.1",
                                         .restoredVersion = "0.9.0",  // not in the vault
                                         .movesRecord = true,
                                         .entry = {"e", HistoryEventType::rollback, clock, "Rolled back", Json::object()}});
  write("a.txt", "half");
  try {
    commitChanges(repo, versions, project.id, {.message = "mixture"});
    ADD_FAILURE() << "committed a folder between two versions";
  } catch (const StateError& error) {
    EXPECT_NE(std::string(error.what()).find("is between v1.0.1 and v0.9.0"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("clean the working tree"), std::string::npos) << error.what();
  }
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_FALSE(vault().takeRecoveryNotices().empty());

  cleanWorkingTree(repo, versions, *repo.loadProject(project.id));
  EXPECT_EQ(read("a.txt"), "two");
  EXPECT_FALSE(readWorkingFolderJournal(vault().paths(), project.id));
  write("a.txt", "three");
  EXPECT_EQ(commitChanges(repo, versions, project.id, {.message = "three"}).version.version, "1.0.2");
  vault().takeRecoveryNotices();
}

TEST_F(VaultRecoveryTest, VaultLeftoversAreCleanedAndHalfPublishedProjectsIndexed) {
  const fs::path projects = vaultRoot() / "projects";
  const pid_t dead = test::deadPid();
  const std::string deadTag = "." + std::to_string(dead) + "-0123456789abcdef.tmp";
  const std::string liveTag = "." + std::to_string(::getpid()) + "-0123456789abcdef.tmp";
  test::writeFile(vaultRoot() / ("index.json" + deadTag), "{");
  test::writeFile(vaultRoot() / ".cache/digests" / ("x.bin" + deadTag), "x");
  test::writeFile(vaultRoot() / ".cache/digests" / ("y.bin" + liveTag), "y");  // its writer runs: kept
  fs::create_directories(projects / ".trash-old-0123456789abcdef/versions");
  fs::create_directories(projects / ".import_1718000000000000/p");  // nobody holds its lock: abandoned
  WorkFolder live = WorkFolder::create(vault(), ".create-", "live");         // held by this test: kept

  // A project renamed into place by a creation killed before the index, and
  // one for a folder that is tracked already; an index entry whose folder went.
  fs::create_directories(home() / "other");
  ProjectModel orphan = project;
  orphan.id = "orphan";
  orphan.path = (home() / "other").string();
  test::writeFile(projects / "orphan/meta.json", toPrettyJson(orphan.toJson()));
  ProjectModel twin = project;
  twin.id = "twin";
  test::writeFile(projects / "twin/meta.json", toPrettyJson(twin.toJson()));
  repo.addToIndex("gone");

  {
    const VaultLock lock = VaultLock::vault(vault(), LockMode::exclusive);
    recoverVault(vault());
  }

  EXPECT_EQ(repo.readIndexIds(), (std::vector<std::string>{project.id, "orphan"}));
  std::vector<std::string> expected{".create-live", "orphan", project.id};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(projects), expected);
  const auto caches = namesIn(vaultRoot() / ".cache/digests");
  EXPECT_EQ(std::count(caches.begin(), caches.end(), "y.bin" + liveTag), 1);
  EXPECT_EQ(std::count(caches.begin(), caches.end(), "x.bin" + deadTag), 0);
  for (const auto& name : namesIn(vaultRoot())) EXPECT_FALSE(isTempName(name)) << name;
}

TEST_F(VaultRecoveryTest, AnAbandonedCreationNeverBecomesAProject) {
  {
    WorkFolder work = WorkFolder::create(vault(), ".create-", "abandoned");
    test::writeFile(work.path() / "meta.json", "{}");
  }  // a failure unwinds: the folder goes with it
  EXPECT_EQ(namesIn(vaultRoot() / "projects"), std::vector<std::string>{project.id});
}

}  // namespace
}  // namespace kivo
