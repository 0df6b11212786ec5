/*
 * Plants the debris that killed writers leave in a vault, runs recoverProject or recoverVault, and
 * checks what is left. Within a project, the current version in its record decides: a version
 * above it was never published and is discarded along with its journal, while a journal for the
 * current version is carried out. Across the vault, a leftover goes only when nobody is using it,
 * judged by the process id in a temporary's name or by a work folder's lock.
 */
#include "domain/services/vault_recovery.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/filesystem/temp_names.h"
#include "core/filesystem/work_folder.h"
#include "core/support/json.h"
#include "domain/services/commit_journal.h"
#include "domain/workflows/commit.h"
#include "../workflows/workflow_test_support.h"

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

TEST_F(VaultRecoveryTest, ProjectLeftoversAreRemovedAndUnpublishedVersionsDiscarded) {
  const fs::path dir = projectDir(project.id);
  // What killed writers leave: temporaries of replaced records, a snapshot and
  // a backup being built, trash, and a version above the current one.
  test::writeFile(dir / "meta.json.123-0123456789abcdef.tmp", "{");
  test::writeFile(dir / "goals.json.tmp", "[");
  fs::create_directories(dir / "versions/.1.0.1.3f0c2a4e.tmp/files");
  fs::create_directories(dir / "versions/.trash-1.0.2-0123456789abcdef/files");
  fs::create_directories(dir / "backups/.20240312-101010-000000.x.tmp/files");
  // A complete directory, so only the project record, still at 1.0.0, tells that 1.0.1 was not
  // published.
  fs::copy(dir / "versions/1.0.0", dir / "versions/1.0.1", fs::copy_options::recursive);

  recoverProject(project.id);

  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"backups", "goals.json", "history.jsonl", "meta.json", "notes.md",
                                                    "versions"}));
  EXPECT_EQ(namesIn(dir / "versions"), std::vector<std::string>{"1.0.0"});
  EXPECT_TRUE(namesIn(dir / "backups").empty());
  write("a.txt", "two");
  // The number 1.0.1 is free again; had the discarded directory stayed, it would be taken.
  EXPECT_EQ(commitChanges(repo, versions, project.id, {.message = "next"}).version.version, "1.0.1");
}

TEST_F(VaultRecoveryTest, ACommitJournalIsFinishedOnceWhenPublishedAndDroppedOtherwise) {
  GoalModel goal;
  goal.id = "g";
  goal.title = "Goal";
  goal.createdAt = clock;
  repo.saveGoals(project.id, {goal});
  write("a.txt", "two");
  // The state of a commit killed right after it stored its record.
  const auto snapshot = versions.createSnapshot(project.id, project.path, "1.0.1", "m", {"g"});
  const CommitJournal journal{"1.0.1", {"g"}, clock,
                              HistoryEntry{"entry-id", HistoryEventType::commit, clock, "Committed v1.0.1: m", Json::object()}};
  // The journal carries the goal and the history entry that the killed commit had not applied yet;
  // the record update on the next line is what makes 1.0.1 published.
  writeCommitJournal(project.id, journal);
  repo.updateProject(project.copyWith({.currentVersion = "1.0.1", .versionCount = 2}));

  recoverProject(project.id);
  recoverProject(project.id);  // finishing twice changes nothing

  const auto goals = repo.loadGoals(project.id);
  EXPECT_EQ(goals.at(0).status, GoalStatus::completed);
  EXPECT_EQ(goals.at(0).linkedCommitVersions, std::vector<std::string>{"1.0.1"});
  const auto history = repo.loadHistory(project.id, 10);
  // Counted by id, since a repeated recovery must not append a second copy of the entry.
  EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const HistoryEntry& e) { return e.id == "entry-id"; }), 1);
  EXPECT_FALSE(readCommitJournal(project.id));

  // Killed before the record: the version was never acknowledged.
  write("a.txt", "three");
  versions.createSnapshot(project.id, project.path, "1.0.2", "m", {"g"});
  // The project record still says 1.0.1, so this journal belongs to a version above the current
  // one, and its goal must not be linked to 1.0.2.
  writeCommitJournal(project.id, {"1.0.2", {"g"}, clock, journal.entry});
  recoverProject(project.id);
  EXPECT_FALSE(readCommitJournal(project.id));
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_EQ(repo.loadGoals(project.id).at(0).linkedCommitVersions, std::vector<std::string>{"1.0.1"});
  (void)snapshot;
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
  WorkFolder live = WorkFolder::create(".create-", "live");         // held by this test: kept

  // A project renamed into place by a creation killed before the index, and
  // one for a folder that is tracked already; an index entry whose folder went.
  fs::create_directories(home() / "other");
  ProjectModel orphan = project;
  orphan.id = "orphan";
  orphan.path = (home() / "other").string();
  test::writeFile(projects / "orphan/meta.json", toPrettyJson(orphan.toJson()));
  // Copied with the path unchanged, so it claims the folder that the first project already tracks;
  // unlike the orphan it is removed rather than indexed.
  ProjectModel twin = project;
  twin.id = "twin";
  test::writeFile(projects / "twin/meta.json", toPrettyJson(twin.toJson()));
  repo.addToIndex("gone");

  {
    // The exclusive vault lock is held for the whole recovery and released at the closing brace,
    // before the checks read the index.
    const VaultLock lock = VaultLock::vault(LockMode::exclusive);
    recoverVault();
  }

  EXPECT_EQ(repo.readIndexIds(), (std::vector<std::string>{project.id, "orphan"}));
  // The project's id is known only at run time, so the list has to be sorted to match the order of
  // namesIn.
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
    // Even with a meta.json inside, the folder is still unfinished work; leaving the scope removes
    // it, so no half-made project can be found later.
    WorkFolder work = WorkFolder::create(".create-", "abandoned");
    test::writeFile(work.path() / "meta.json", "{}");
  }  // a failure unwinds: the folder goes with it
  EXPECT_EQ(namesIn(vaultRoot() / "projects"), std::vector<std::string>{project.id});
}

}  // namespace
}  // namespace kivo
