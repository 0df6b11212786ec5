// Kills kivo-cli with SIGKILL at random moments of every writing operation
// and checks, after the operation that follows each kill, that the vault is
// whole (see vaultViolations). KIVO_TORTURE_ROUNDS sets the number of kills
// (default: a short run for every test run), KIVO_TORTURE_SEED the seed.
#include <cstdlib>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "core/support/json.h"
#include "vault_invariants.h"

namespace fs = std::filesystem;

namespace kivo::torture {
namespace {

using namespace std::chrono_literals;

// The operations killed, each with what it needs first and what follows it.
enum class Operation { create, commit, commitGoal, rollback, clean, pruneKeep, pruneVersions, goalAdd, goalEdit, notes, importArchive, deleteProject, restoreFiles, restoreBackup };
// The test walks this list in order and wraps around, so the default 56 rounds take these 14
// operations four times each. The strings are labels for reports; the arguments come from prepare.
const std::vector<std::pair<Operation, const char*>> kOperations{
    {Operation::create, "create"},       {Operation::commit, "commit"},         {Operation::commitGoal, "commit --complete"},
    {Operation::rollback, "rollback"},   {Operation::clean, "clean"},           {Operation::pruneKeep, "prune --keep"},
    {Operation::pruneVersions, "prune --versions"}, {Operation::goalAdd, "goal-add"}, {Operation::goalEdit, "goal-edit"},
    {Operation::notes, "notes --set"},   {Operation::importArchive, "import"}, {Operation::deleteProject, "delete"},
    {Operation::restoreFiles, "restore"}, {Operation::restoreBackup, "backups restore"}};

class CrashTorture : public ::testing::Test {
 protected:
  void SetUp() override {
    const long seed = environmentNumber("KIVO_TORTURE_SEED", std::random_device{}());
    random_.seed(static_cast<unsigned>(seed));
    RecordProperty("seed", std::to_string(seed));
    std::cout << "seed " << seed << " (KIVO_TORTURE_SEED)\n";
    work_ = home_.path() / "work";
    // File i goes to folder i % 12, so f13 lands in d1 with 200 + 13 * 40 = 720 bytes; edit relies
    // on these folder and file numbers.
    for (int i = 0; i < 150; ++i) writeRandom("src/d" + std::to_string(i % 12) + "/f" + std::to_string(i) + ".txt", 200 + i * 40);
    for (int i = 0; i < 3; ++i) writeRandom("assets/big" + std::to_string(i) + ".bin", 1 << 21);
    ok({"create", work_.string(), "--name", "tortured"});
    id_ = projectId("tortured");
    archive();
  }

  // Runs kivo-cli to its end and requires success.
  std::string ok(const std::vector<std::string>& args) {
    std::string out, err;
    const auto started = Clock::now();
    const int status = runCli(home_.path(), args, &out, &err);
    EXPECT_EQ(status, 0) << join(args) << ": " << err;
    // Keyed by the first argument, and the latest run wins: both kinds of commit share one entry.
    // Commands that ok does not run, such as rollback or prune, get no entry and use the 40 ms
    // default.
    duration_[args.front()] = Clock::now() - started;
    return out;
  }

  static std::string join(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += arg + " ";
    return text;
  }

  // An archive of a second project (another id than the tortured one) for
  // the import rounds.
  void archive() {
    fs::create_directories(home_.path() / "copy");
    test::writeFile(home_.path() / "copy/a.txt", std::string(300000, 'c'));
    ok({"create", (home_.path() / "copy").string(), "--name", "tortured copy"});
    const std::string copy = projectId("tortured copy");
    ok({"export", copy, (home_.path() / "archive.zip").string()});
    ok({"delete", copy, "--yes"});
  }

  // Returns the id of the first listed project with this name, or an empty string if there is
  // none, which removeProjectNamed reads as nothing to delete.
  std::string projectId(const std::string& name) {
    const Json list = parseJson(ok({"--json", "projects"}));
    for (const auto& project : list) {
      if (project.value("name", "") == name) return project.value("id", "");
    }
    return {};
  }

  void writeRandom(const std::string& relative, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>('a' + random_() % 26);
    test::writeFile(work_ / relative, bytes);
  }

  // A few edits of the working folder, sometimes of a large file.
  void edit() {
    const int count = 1 + static_cast<int>(random_() % 4);
    for (int i = 0; i < count; ++i) {
      switch (random_() % 4) {
        case 0: writeRandom("assets/big" + std::to_string(random_() % 3) + ".bin", 1 << 21); break;
        case 1: writeRandom("new/n" + std::to_string(random_()) + ".txt", 500); break;
        case 2: {
          const fs::path victim = work_ / ("src/d" + std::to_string(random_() % 12));
          // An emptied folder has no first entry to dereference, hence the check. Which file comes
          // first is up to the file system, so the same seed can remove different files on
          // different machines.
          if (fs::exists(victim) && !fs::is_empty(victim)) fs::remove(fs::directory_iterator(victim)->path());
          break;
        }
        // Folder and number are drawn separately, so this can rewrite a file or add one: SetUp
        // made d5/f5.txt but not d7/f5.txt.
        default: writeRandom("src/d" + std::to_string(random_() % 12) + "/f" + std::to_string(random_() % 150) + ".txt", 4000);
      }
    }
  }

  std::vector<std::string> versions() {
    std::vector<std::string> list;
    for (const auto& version : parseJson(ok({"--json", "log", id_}))) list.push_back(version.value("version", ""));
    return list;  // newest first
  }

  void ensureVersions(std::size_t count) {
    // Asks the log again on each pass, because earlier rounds may have pruned or rolled back
    // versions; what is missing is made up by new commits.
    while (versions().size() < count) {
      edit();
      ok({"commit", id_, "-m", "more"});
    }
  }

  std::string anyGoal() {
    const Json goals = parseJson(ok({"--json", "goals", id_}));
    if (goals.empty()) {
      ok({"goal-add", id_, "--title", "seed goal"});
      return anyGoal();
    }
    return goals[random_() % goals.size()].value("id", "");
  }

  // The command killed for `operation`, after its preconditions are made.
  std::vector<std::string> prepare(Operation operation) {
    switch (operation) {
      case Operation::create: {
        fs::create_directories(home_.path() / "fresh");
        test::writeFile(home_.path() / "fresh/a.txt", std::to_string(random_()));
        for (int i = 0; i < 40; ++i) test::writeFile(home_.path() / ("fresh/f" + std::to_string(i)), std::string(20000, 'x'));
        return {"create", (home_.path() / "fresh").string(), "--name", "fresh"};
      }
      case Operation::commit:
        edit();
        return {"commit", id_, "-m", "edit"};
      case Operation::commitGoal: {
        const std::string goal = [&] {
          ok({"goal-add", id_, "--title", "to complete"});
          const Json goals = parseJson(ok({"--json", "goals", id_}));
          return goals.back().value("id", "");
        }();
        edit();
        return {"commit", id_, "-m", "with goal", "--complete", goal};
      }
      case Operation::rollback: {
        ensureVersions(3);
        const auto list = versions();
        edit();
        // Index 0 is the newest version, so the draw starts at 1: three versions give index 1 or
        // 2. With a single version the modulus would be zero, which ensureVersions rules out.
        return {"rollback", id_, list[1 + random_() % (list.size() - 1)], "--yes"};
      }
      case Operation::clean:
        edit();
        return {"clean", id_, "--yes"};
      case Operation::pruneKeep:
        ensureVersions(4);
        return {"prune", id_, "--keep", "2", "--yes"};
      case Operation::pruneVersions: {
        ensureVersions(3);
        const auto list = versions();
        return {"prune", id_, "--versions", list.back(), "--yes"};
      }
      case Operation::goalAdd:
        return {"goal-add", id_, "--title", "goal " + std::to_string(random_())};
      case Operation::goalEdit:
        return {"goal-edit", id_, anyGoal(), "--status", "inProgress"};
      case Operation::notes:
        return {"notes", id_, "--set", std::string(4000, 'n')};
      case Operation::importArchive:
        // A copy left by an earlier import round would make this command stop at "already exists"
        // instead of importing.
        removeProjectNamed("tortured copy");
        return {"import", (home_.path() / "archive.zip").string(), "--path", (home_.path() / "imported").string()};
      case Operation::restoreFiles: {
        ensureVersions(2);
        const auto list = versions();
        edit();
        return {"restore", id_, list[1 + random_() % (list.size() - 1)], random_() % 2 ? "src" : "assets"};
      }
      case Operation::restoreBackup: {
        Json backups = Json::array();
        // Cleaning an edited folder is what produces a backup here; the loop repeats because edit
        // may change nothing, for example when it picks an empty folder to delete from.
        while (backups.empty()) {
          edit();
          ok({"clean", id_, "--yes"});
          backups = parseJson(ok({"--json", "backups", id_}));
        }
        edit();
        return {"backups", id_, "restore", backups[random_() % backups.size()].value("id", ""), "--yes"};
      }
      case Operation::deleteProject: {
        fs::create_directories(home_.path() / "doomed");
        test::writeFile(home_.path() / "doomed/a.txt", std::string(50000, 'd'));
        // followUp leaves a doomed project behind, and a folder can be tracked by one project at a
        // time, so the old one goes before create runs.
        removeProjectNamed("doomed");
        ok({"create", (home_.path() / "doomed").string(), "--name", "doomed"});
        return {"delete", projectId("doomed"), "--yes"};
      }
    }
    return {};
  }

  void removeProjectNamed(const std::string& name) {
    const std::string id = projectId(name);
    if (!id.empty()) ok({"delete", id, "--yes"});
  }

  // The operation that follows a kill: one of the same reach, run to its end.
  void followUp(Operation operation) {
    switch (operation) {
      case Operation::create: {
        std::string err;
        const int status = runCli(home_.path(), {"create", (home_.path() / "fresh").string(), "--name", "fresh"}, nullptr, &err);
        // The killed creation either never happened or was published whole.
        EXPECT_TRUE(status == 0 || err.find("already tracks this folder") != std::string::npos) << err;
        removeProjectNamed("fresh");
        break;
      }
      case Operation::importArchive: {
        std::string err;
        const int status = runCli(home_.path(), {"import", (home_.path() / "archive.zip").string(), "--path",
                                                 (home_.path() / "imported").string()}, nullptr, &err);
        // The killed import either never happened or was published whole.
        EXPECT_TRUE(status == 0 || err.find("already exists") != std::string::npos) << err;
        break;
      }
      case Operation::deleteProject:
        removeProjectNamed("doomed");
        ok({"create", (home_.path() / "doomed").string(), "--name", "doomed"});
        break;
      default:
        // The next operation finishes what the kill interrupted (a rollback,
        // a clean or a restore is finished to its end); edits come after it.
        ok({"status", id_});
        edit();
        ok({"commit", id_, "-m", "after a crash"});
    }
  }

  test::TempDir home_;
  test::ScopedEnv userProfile_{"USERPROFILE", std::nullopt};
  test::ScopedEnv homeEnv_{"HOME", home_.path().string()};
  // The default vault of the tool runs, for the checks made in this process.
  const std::unique_ptr<Vault> vault_ = Vault::open();
  fs::path work_;
  std::string id_;
  std::mt19937 random_;
  std::map<std::string, Clock::duration> duration_;
};

TEST_F(CrashTorture, EveryKillLeavesAWholeVault) {
  const long rounds = environmentNumber("KIVO_TORTURE_ROUNDS", 56);
  std::map<std::string, int> kills;
  for (long round = 0; round < rounds; ++round) {
    const auto& [operation, name] = kOperations[static_cast<std::size_t>(round) % kOperations.size()];
    const std::vector<std::string> command = prepare(operation);
    // A kill anywhere from the start to a little after the usual end.
    const auto usual = duration_.count(command.front()) ? duration_[command.front()] : Clock::duration(40ms);
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(usual * 1.2) * (random_() % 1000) / 1000;
    CliProcess process(home_.path(), command);
    if (process.killAfter(delay)) ++kills[name];
    followUp(operation);
    for (const std::string& violation : vaultViolations(*vault_)) {
      ADD_FAILURE() << "after killing '" << name << "' at " << delay.count() << " us: " << violation;
    }
    if (HasFailure()) break;
  }
  for (const auto& [name, count] : kills) std::cout << name << ": " << count << " kills\n";
}

// A long rollback killed part way through: the next operation finishes it
// (the folder is the target, the record names it, the uncommitted file is
// in a backup), or the kill came before the first working file changed and
// nothing did. Never a folder mixed of two versions under a record that
// names one of them.
TEST_F(CrashTorture, ALongRollbackKilledHalfWayIsFinishedByTheNextOperation) {
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) writeRandom("many/f" + std::to_string(i) + ".txt", 40000);
  ok({"commit", id_, "-m", "many"});
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 6; ++j) writeRandom("many/f" + std::to_string(random_() % kFiles) + ".txt", 40000);
    ok({"commit", id_, "-m", "step"});
  }
  // Kills spread over what a whole rollback took last.
  auto usual = std::chrono::microseconds(100000);
  const long rounds = environmentNumber("KIVO_TORTURE_ROUNDS", 56) / 8 + 2;
  int finishedByTheNext = 0;
  for (long round = 0; round < rounds; ++round) {
    const auto list = versions();
    if (list.size() < 12) break;
    const std::string from = list.front();
    const std::string target = list[std::min<std::size_t>(list.size() - 1, 10 + random_() % 190)];
    const std::string draft = "draft " + std::to_string(random_());
    test::writeFile(work_ / "uncommitted.txt", draft);
    const auto delay = usual * static_cast<long>(50 + random_() % 950) / 1000;
    CliProcess process(home_.path(), {"rollback", id_, target, "--yes"});
    const bool killed = process.killAfter(delay);
    if (!killed) usual = std::chrono::duration_cast<std::chrono::microseconds>(process.ended() - process.started());
    ok({"status", id_});  // the next operation

    const Json project = parseJson(ok({"--json", "show", id_}));
    const Json changes = parseJson(ok({"--json", "status", id_}));
    const std::size_t changed = changes["added"].size() + changes["modified"].size() + changes["deleted"].size();
    const std::string at = project.value("current_version", "");
    if (at == target) {
      finishedByTheNext += killed ? 1 : 0;
      EXPECT_EQ(changed, 0u) << "the folder is not v" << target << " after the rollback was finished";
      EXPECT_FALSE(fs::exists(work_ / "uncommitted.txt"));
      bool backedUp = false;
      for (const auto& entry : fs::recursive_directory_iterator(home_.path() / ".kivo/ProjectVault/projects" / id_ / "backups")) {
        backedUp = backedUp || (entry.path().filename() == "uncommitted.txt" && test::readText(entry.path()) == draft);
      }
      EXPECT_TRUE(backedUp) << "the uncommitted file is in no backup";
    } else {
      EXPECT_EQ(at, from);
      // Killed before the plan was on disk: the folder is as it was.
      EXPECT_EQ(changed, 1u) << "a folder between v" << from << " and v" << target << " under a record naming v" << at
                             << " (killed: " << killed << " at " << delay.count() << " us)";
    }
    ok({"goal-add", id_, "--title", "after"});  // a writer: what a kill during the trash removal left goes
    for (const std::string& violation : vaultViolations(*vault_)) ADD_FAILURE() << "after killing a rollback: " << violation;
    if (HasFailure()) break;
    fs::remove(work_ / "uncommitted.txt");
  }
  std::cout << finishedByTheNext << " killed rollbacks finished by the next operation\n";
}

// A rollback reports as soon as the folder and the record are right, and
// removes the snapshots it discarded after that: killed right after its
// report, it has done what it reported, and the next writer removes what it
// left under trash names.
TEST_F(CrashTorture, ARollbackKilledRightAfterItsReportStandsAndItsTrashGoes) {
  for (int i = 0; i < 300; ++i) writeRandom("many/f" + std::to_string(i) + ".txt", 2000);
  ok({"commit", id_, "-m", "many"});
  for (int i = 0; i < 60; ++i) {
    writeRandom("many/f" + std::to_string(random_() % 300) + ".txt", 2000);
    ok({"commit", id_, "-m", "step"});
  }
  const std::string target = versions().back();  // the lowest
  CliProcess process(home_.path(), {"rollback", id_, target, "--yes"});
  auto waited = std::chrono::microseconds(0);
  while (process.out().find("Rolled back") == std::string::npos && process.runsAfter(waited)) {
    waited += std::chrono::microseconds(100);
  }
  const bool killed = process.killAfter(waited);
  ASSERT_NE(process.out().find("Rolled back to v" + target), std::string::npos) << process.describe();
  std::cout << (killed ? "killed after its report\n" : "ended before the kill\n");

  EXPECT_EQ(parseJson(ok({"--json", "show", id_})).value("current_version", ""), target) << "killed: " << killed;
  ok({"goal-add", id_, "--title", "after"});  // a writer: recovery removes the trash
  EXPECT_EQ(versions(), (std::vector<std::string>{target}));
  for (const auto& entry : fs::directory_iterator(home_.path() / ".kivo/ProjectVault/projects" / id_ / "versions")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path();
  }
  for (const std::string& violation : vaultViolations(*vault_)) ADD_FAILURE() << violation;
}

}  // namespace
}  // namespace kivo::torture
