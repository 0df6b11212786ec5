// Runs two kivo-cli writers at once, loop after loop, for every pair of
// operations that can meet on one project or on the vault, and checks that
// no acknowledged write is lost, nothing is torn and the vault stays whole.
// KIVO_RACE_LOOPS sets the loops per pair (default: a short run).
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include <zip.h>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "core/support/json.h"
#include "data/models/semantic_version.h"
#include "vault_invariants.h"

namespace fs = std::filesystem;

namespace kivo::torture {
namespace {

// Falls back to 4 when KIVO_RACE_LOOPS is not set. It is looked up on each call, also in loop
// conditions and expected totals, so the variable must not change while a test runs.
int loops() { return static_cast<int>(environmentNumber("KIVO_RACE_LOOPS", 4)); }

// Each test gets its own home directory with one project, named raced, already created. The
// commands run as separate processes against that home, while the vault checks run inside the test
// process on the same vault.
class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.path() / "work";
    // The sizes run from 3000 to 3059 bytes, so no two files have the same content although each
    // is filled with the same letter.
    for (int i = 0; i < 60; ++i) test::writeFile(work_ / ("f" + std::to_string(i) + ".txt"), std::string(3000 + i, 'a'));
    ok({"create", work_.string(), "--name", "raced"});
    // The home is new and holds only the project just created, so the first entry is that project.
    id_ = parseJson(ok({"--json", "projects"})).at(0).value("id", "");
  }

  // Runs one command with nothing beside it and returns its standard output. A failing command is
  // recorded as a test failure but does not stop the caller, which then works with whatever was
  // printed.
  std::string ok(const std::vector<std::string>& args) {
    std::string out, err;
    EXPECT_EQ(runCli(home_.path(), args, &out, &err), 0) << args.front() << ": " << err;
    return out;
  }

  // The counter grows over the whole test, so f0.txt gets new text even when a tag comes back: the
  // first calls may write c1, p2, r3 and then c4. Without it a later commit could find nothing
  // changed.
  void edit(const std::string& tag) { test::writeFile(work_ / "f0.txt", tag + std::to_string(++edits_)); }

  // Callers rely on the order: back() is the oldest version and at(1) the one just before the
  // newest.
  std::vector<std::string> versions() {
    std::vector<std::string> list;
    for (const auto& version : parseJson(ok({"--json", "log", id_}))) list.push_back(version.value("version", ""));
    return list;  // newest first
  }

  // The version a successful rollback read as current ("… from v1.2.3; …").
  static std::optional<std::string> rolledBackFrom(CliProcess& rollback) {
    if (rollback.wait() != 0) return std::nullopt;
    const std::string marker = " from v";
    const std::string out = rollback.out();
    const auto at = out.find(marker);
    if (at == std::string::npos) return std::nullopt;
    // For "from v1.2.3; ..." the start lies on the 1 and the semicolon five characters on, which
    // gives 1.2.3. With no semicolon the length becomes huge and substr stops at the end of the
    // output.
    const auto start = at + marker.size();
    return out.substr(start, out.find(';', start) - start);
  }

  bool listed(const std::string& version) {
    const auto list = versions();
    return std::find(list.begin(), list.end(), version) != list.end();
  }

  // Runs both commands at once and returns them finished.
  std::pair<std::unique_ptr<CliProcess>, std::unique_ptr<CliProcess>> race(const std::vector<std::string>& a,
                                                                            const std::vector<std::string>& b) {
    // Both processes are constructed before either is waited for; waiting for the first before
    // making the second would run them one after the other. Tests call wait() again on the
    // finished processes to read the exit code.
    auto first = std::make_unique<CliProcess>(home_.path(), a);
    auto second = std::make_unique<CliProcess>(home_.path(), b);
    first->wait();
    second->wait();
    return {std::move(first), std::move(second)};
  }

  // An export that ran beside a writer: it succeeded, and its archive holds
  // one state of the project, every snapshot whole and nothing on its way in
  // or out.
  void expectWholeArchive(CliProcess& exported, const fs::path& archive) {
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next step.
    ASSERT_EQ(exported.wait(), 0) << exported.describe();
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(zip, nullptr) << code;
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names.insert(zip_get_name(zip, i, 0));
    // The archive was only read, so it is closed without writing anything back.
    zip_discard(zip);
    const std::string versionsDir = id_ + "/versions/";
    for (const std::string& name : names) {
      EXPECT_EQ(name.find("/."), std::string::npos) << "a hidden entry was archived: " << name;
      if (!name.starts_with(versionsDir) || !name.ends_with('/')) continue;
      // With id p1 the prefix p1/versions/ has 12 characters. In p1/versions/1.2.3/ the next slash
      // is at 17, and 17 + 1 equals the size of 18, so it is a version folder. In
      // p1/versions/1.2.3/files/ the size is 24, so it is skipped. The prefix entry itself has no
      // further slash; npos + 1 wraps to 0 and it is skipped too.
      if (name.find('/', versionsDir.size()) + 1 != name.size()) continue;  // not a version folder
      EXPECT_TRUE(names.count(name + "meta.json")) << "a snapshot without its record: " << name;
    }
  }

  void expectWholeVault(const std::string& pair) {
    for (const std::string& violation : vaultViolations(*vault_)) ADD_FAILURE() << pair << ": " << violation;
  }

  // The order of these members matters, since they are initialised as declared: the directory must
  // exist before HOME can point to it, and HOME must be set before the default vault is opened
  // below.
  test::TempDir home_;
  test::ScopedEnv userProfile_{"USERPROFILE", std::nullopt};
  test::ScopedEnv homeEnv_{"HOME", home_.path().string()};
  // The default vault of the tool runs, for the checks made in this process.
  const std::unique_ptr<Vault> vault_ = Vault::open();
  fs::path work_;
  std::string id_;
  int edits_ = 0;
};

TEST_F(RaceTest, TwoGoalAddsKeepEveryAcknowledgedGoal) {
  int acknowledged = 0;
  for (int i = 0; i < loops(); ++i) {
    auto [a, b] = race({"goal-add", id_, "--title", "a" + std::to_string(i)},
                       {"goal-add", id_, "--title", "b" + std::to_string(i)});
    acknowledged += (a->wait() == 0) + (b->wait() == 0);
  }
  // Both writers must succeed in every loop, so 4 loops give 8 goals. The count read back then
  // shows a goal that was overwritten as well as one stored twice.
  EXPECT_EQ(acknowledged, 2 * loops());
  EXPECT_EQ(parseJson(ok({"--json", "goals", id_})).size(), static_cast<std::size_t>(acknowledged));
  expectWholeVault("goal-add x2");
}

TEST_F(RaceTest, TwoCreationsOfOneFolderMakeOneProject) {
  for (int i = 0; i < loops(); ++i) {
    const fs::path folder = home_.path() / ("twin" + std::to_string(i));
    test::writeFile(folder / "a.txt", "a");
    auto [a, b] = race({"create", folder.string(), "--name", "x"}, {"create", folder.string(), "--name", "y"});
    EXPECT_EQ((a->wait() == 0) + (b->wait() == 0), 1) << a->describe() << "\n" << b->describe();
    // Exactly one of the two should have succeeded, so the loser is the other one, and it must
    // fail for the stated reason and not through some clash on disk.
    const auto loser = a->wait() == 0 ? b.get() : a.get();
    EXPECT_NE(loser->err().find("A Kivo project already tracks this folder."), std::string::npos) << loser->describe();
  }
  // The one extra project is the one made in SetUp.
  EXPECT_EQ(parseJson(ok({"--json", "projects"})).size(), static_cast<std::size_t>(loops()) + 1);
  expectWholeVault("create x2");
}

TEST_F(RaceTest, CommitsMeetingCommitsPrunesAndRollbacksLoseNothingAcknowledged) {
  for (int i = 0; i < loops(); ++i) {
    // Two commits: the second finds nothing left or commits on top; both stay.
    edit("c");
    auto [c1, c2] = race({"--json", "commit", id_, "-m", "one"}, {"--json", "commit", id_, "-m", "two"});
    for (CliProcess* commit : {c1.get(), c2.get()}) {
      // A commit that failed promised nothing, so only versions reported with exit code 0 have to
      // be in the log.
      if (commit->wait() != 0) continue;
      const std::string version = parseJson(commit->out()).value("version", "");
      EXPECT_TRUE(listed(version)) << "acknowledged v" << version << " is gone";
    }
    // A commit against a prune that keeps the newest two: the commit is the newest.
    edit("p");
    auto [commit, prune] = race({"--json", "commit", id_, "-m", "kept"}, {"prune", id_, "--keep", "2", "--yes"});
    if (commit->wait() == 0) {
      const std::string version = parseJson(commit->out()).value("version", "");
      EXPECT_TRUE(listed(version)) << "acknowledged v" << version << " is gone; " << prune->describe();
    }
    // A commit against a rollback chosen before it: the rollback refuses to
    // discard a version it has not seen, or it read the project after the
    // commit (it says which version it rolled back from).
    const auto before = versions();
    edit("r");
    auto [committed, rolledBack] = race({"--json", "commit", id_, "-m", "raced"},
                                        {"rollback", id_, before.back(), "--yes"});
    if (committed->wait() == 0 && !listed(parseJson(committed->out()).value("version", ""))) {
      const std::string version = parseJson(committed->out()).value("version", "");
      const std::optional<std::string> from = rolledBackFrom(*rolledBack);
      // If the commit made v1.0.5 and the rollback says it came from v1.0.5, it knew that version
      // and was free to drop it. Coming from v1.0.4 it did not, and the test fails, as it does
      // when the rollback failed or named no version. Parsed versions are compared because as text
      // 1.0.10 would sort before 1.0.9.
      EXPECT_TRUE(from && SemanticVersion::parse(version) <= SemanticVersion::parse(*from))
          << "acknowledged v" << version << " lost to " << rolledBack->describe();
    }
  }
  expectWholeVault("commit with commit, prune and rollback");
}

TEST_F(RaceTest, VerifyDuringPruneAndCleanReportsNoFalseProblems) {
  for (int i = 0; i < loops(); ++i) {
    // Three commits in each loop leave the prune, which keeps one version, older ones to remove
    // while verify is reading.
    for (int j = 0; j < 3; ++j) {
      edit("v");
      ok({"commit", id_, "-m", "for pruning"});
    }
    // Leaves an uncommitted change in the folder, so that the clean further down has something to
    // undo beside the second verify.
    edit("dirty");
    auto [verify, prune] = race({"verify", id_}, {"prune", id_, "--keep", "1", "--yes"});
    EXPECT_EQ(verify->wait(), 0) << verify->describe() << verify->out();
    auto [verifyAgain, clean] = race({"verify", id_}, {"clean", id_, "--yes"});
    EXPECT_EQ(verifyAgain->wait(), 0) << verifyAgain->describe() << verifyAgain->out();
    EXPECT_EQ(clean->wait(), 0) << clean->describe();
  }
  expectWholeVault("verify with prune and clean");
}

TEST_F(RaceTest, RestoresMeetingCommitsAndBackupDeletionsLeaveAWholeVault) {
  for (int i = 0; i < loops(); ++i) {
    edit("r");
    // The restore touches only f1.txt and f2.txt while the edit is in f0.txt, so it cannot take
    // away the change the commit needs, and both commands must succeed.
    auto [restore, commit] = race({"restore", id_, versions().back(), "f1.txt", "f2.txt"},
                                  {"commit", id_, "-m", "beside a restore"});
    EXPECT_EQ(restore->wait(), 0) << restore->describe();
    EXPECT_EQ(commit->wait(), 0) << commit->describe();

    // A backup restored while it is deleted: one of the two goes first, whole.
    const std::string unsaved = "unsaved " + std::to_string(i);
    test::writeFile(work_ / "f3.txt", unsaved);
    ok({"clean", id_, "--yes"});
    // The first backup listed has to be the one this clean just made, because the restored file is
    // compared with this loop's text.
    const std::string backup = parseJson(ok({"--json", "backups", id_})).at(0).value("id", "");
    auto [restored, deleted] = race({"backups", id_, "restore", backup, "--yes"},
                                    {"backups", id_, "delete", backup, "--yes"});
    EXPECT_EQ(deleted->wait(), 0) << deleted->describe();
    if (restored->wait() == 0) {
      EXPECT_EQ(test::readText(work_ / "f3.txt"), unsaved);
    } else {
      // The restore may lose to the deletion, but only by finding the backup gone; any other error
      // counts as a failure.
      EXPECT_NE(restored->err().find("No backup " + backup), std::string::npos) << restored->describe();
    }
  }
  expectWholeVault("restore with commit, backup restore with its deletion");
}

TEST_F(RaceTest, ExportsMeetingCommitsAndRollbacksArchiveOneWholeState) {
  const fs::path archive = home_.path() / "raced.zip";
  for (int i = 0; i < loops(); ++i) {
    edit("e");
    auto [exported, commit] = race({"export", id_, archive.string()}, {"commit", id_, "-m", "beside an export"});
    EXPECT_EQ(commit->wait(), 0) << commit->describe();
    expectWholeArchive(*exported, archive);
    auto [exportedAgain, rollback] =
        race({"export", id_, archive.string()}, {"rollback", id_, versions().at(1), "--yes"});
    EXPECT_EQ(rollback->wait(), 0) << rollback->describe();
    expectWholeArchive(*exportedAgain, archive);
  }
  expectWholeVault("export with commit and rollback");
}

TEST_F(RaceTest, FreshVaultsListedTwiceAtOnceStartCleanly) {
  for (int i = 0; i < loops() * 3; ++i) {
    // The race helper is tied to the fixture's home, so the two processes are started by hand
    // here. The directory is declared before them and therefore outlives both.
    const test::TempDir fresh;
    auto a = std::make_unique<CliProcess>(fresh.path(), std::vector<std::string>{"projects"});
    auto b = std::make_unique<CliProcess>(fresh.path(), std::vector<std::string>{"projects"});
    EXPECT_EQ(a->wait(), 0) << a->describe();
    EXPECT_EQ(b->wait(), 0) << b->describe();
  }
}

TEST_F(RaceTest, DeletingAProjectWhileItIsWrittenLeavesNoHalfProject) {
  for (int i = 0; i < loops(); ++i) {
    const fs::path folder = home_.path() / ("doomed" + std::to_string(i));
    test::writeFile(folder / "a.txt", "a");
    ok({"create", folder.string(), "--name", "doomed"});
    const Json list = parseJson(ok({"--json", "projects"}));
    std::string doomed;
    for (const auto& project : list) {
      // The project is found by its folder, since the list also holds the one from SetUp.
      if (project.value("path", "") == folder.string()) doomed = project.value("id", "");
    }
    test::writeFile(folder / "a.txt", "changed");
    auto [remove, write] = race({"delete", doomed, "--yes"}, {"goal-add", doomed, "--title", "late"});
    // Only the deletion must succeed. The goal may be added before it or refused after it, so the
    // writer's exit code is left unchecked.
    EXPECT_EQ(remove->wait(), 0) << remove->describe();
    // Checked inside the loop, so that a leftover is reported in the round that caused it.
    expectWholeVault("delete with goal-add");
  }
}

}  // namespace
}  // namespace kivo::torture
