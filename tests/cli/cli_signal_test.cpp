// kivo-cli stopped by SIGINT, SIGTERM and SIGHUP in the middle of its work:
// a cancellable operation stops and leaves nothing behind, one past its point
// of no return finishes, a question or a lock wait ends at once; each exits
// 128 + the signal's number and says so.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/filesystem/vault_lock.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;
using test::CliTest;
using test::RunningCli;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kFileBytes = 4096;

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "SIGHUP";
  }
}

std::string interrupted(int signal, const std::string& notDone) {
  return "kivo-cli: Interrupted by " + signalName(signal) + ": " + notDone + ".\n";
}

unsigned long long signalBit(int signal) { return 1ULL << (signal - 1); }

// The signal mask in the process's status line `field` ("SigBlk", "ShdPnd").
unsigned long long signalMask(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
  }
  return 0;
}

// Whether the process has the stop signals blocked, which the tool does
// first thing, before it starts any work (all three, or the two it always
// takes when it started with SIGHUP ignored).
bool watchesStopSignals(pid_t pid) {
  const unsigned long long wanted = signalBit(SIGINT) | signalBit(SIGTERM);
  return (signalMask(pid, "SigBlk") & wanted) == wanted;
}

// Polls `ready` until it holds; false when the child ends first or after a
// minute, however loaded the machine is.
bool waitUntil(const RunningCli& child, const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    if (child.ended()) return ready();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// The names in `dir` that start with `prefix` (hidden ones with ".").
std::vector<std::string> namesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

// Keeps `signal` ignored in this process, and so in the children it starts,
// as a shell does for its background commands.
class IgnoredSignal {
 public:
  explicit IgnoredSignal(int signal) : signal_(signal), old_(::signal(signal, SIG_IGN)) {}
  ~IgnoredSignal() { ::signal(signal_, old_); }
  IgnoredSignal(const IgnoredSignal&) = delete;
  IgnoredSignal& operator=(const IgnoredSignal&) = delete;

 private:
  int signal_;
  sighandler_t old_;
};

class CliSignalTest : public CliTest {
 protected:
  fs::path vault() const { return home / ".kivo/ProjectVault"; }

  // Fills the working folder with kFolders × kFilesPerFolder files of
  // incompressible bytes, so that copying or archiving them takes a while.
  void fillTree(unsigned seed) const {
    std::mt19937_64 random(seed);
    std::string content(kFileBytes, '\0');
    for (int folder = 0; folder < kFolders; ++folder) {
      fs::create_directories(work / ("d" + std::to_string(folder)));
      for (int file = 0; file < kFilesPerFolder; ++file) {
        for (std::size_t i = 0; i < kFileBytes; i += 8) {
          const std::uint64_t word = random();
          content.replace(i, 8, reinterpret_cast<const char*>(&word), 8);
        }
        write("d" + std::to_string(folder) + "/f" + std::to_string(file), content);
      }
    }
  }

  // Starts a command on one processor, so that its work lasts.
  RunningCli start(const std::vector<std::string>& args) const {
    return test::startCli(home.path(), home.path(), args, "", std::nullopt, 1);
  }

  // Waits until the child is in its work, then sends `signal` (and `second`
  // right after it, when given) and collects the child's end.
  CliResult signalWhen(RunningCli child, const std::function<bool()>& inWork, int signal, int second = 0) const {
    EXPECT_TRUE(waitUntil(child, [&] { return watchesStopSignals(child.pid()); }));
    const bool caught = waitUntil(child, inWork);
    EXPECT_TRUE(caught) << "the command ended before it was seen at work";
    ::kill(child.pid(), signal);
    if (second != 0) {
      // Once the tool took the first signal, the second comes while it stops.
      EXPECT_TRUE(waitUntil(child, [&] { return (signalMask(child.pid(), "ShdPnd") & signalBit(signal)) == 0; }));
      ::kill(child.pid(), second);
    }
    return child.finish();
  }

  // Every path in the vault but its caches and lock files, which outlive
  // any one operation.
  std::vector<std::string> vaultListing() const {
    std::vector<std::string> paths;
    if (!fs::exists(vault())) return paths;
    for (const auto& entry : fs::recursive_directory_iterator(vault())) {
      const std::string relative = entry.path().lexically_relative(vault()).generic_string();
      if (!relative.starts_with(".cache") && !relative.starts_with(".locks")) paths.push_back(relative);
    }
    return test::sorted(paths);
  }

  // The vault checks and takes the next commit.
  void expectVaultWorks(const std::string& id) const {
    const CliResult verified = cli({"verify", id});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    write("after.txt", "next");
    const CliResult committed = cli({"commit", id, "-m", "after the signal"});
    EXPECT_EQ(committed.status, 0) << committed.err;
  }
};

struct StopCase {
  std::string command;  // commit, export, create, import or rollback
  int signal;
  int second = 0;               // another signal sent right after the first
  bool inheritedIgnored = false;  // the tool starts with the signal ignored
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.command << " " << signalName(c.signal);
  if (c.second != 0) *out << " then " << signalName(c.second);
  if (c.inheritedIgnored) *out << " (inherited as ignored)";
}

std::string caseName(const ::testing::TestParamInfo<StopCase>& info) {
  const StopCase& c = info.param;
  return c.command + signalName(c.signal).substr(3) + (c.second ? "Then" + signalName(c.second).substr(3) : "") +
         (c.inheritedIgnored ? "InheritedIgnored" : "");
}

class CliStopTest : public CliSignalTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CliStopTest, AStopSignalCancelsTheOperationAndLeavesNothingBehind) {
  const StopCase& c = GetParam();
  fillTree(1);
  std::optional<IgnoredSignal> ignored;
  if (c.inheritedIgnored) ignored.emplace(c.signal);
  const fs::path projects = vault() / "projects";

  if (c.command == "create") {
    const CliResult result =
        signalWhen(start({"create", work.path().string(), "--name", "Demo"}),
                   [&] { return !namesStartingWith(projects, ".create-").empty(); }, c.signal, c.second);
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(result.err, interrupted(c.signal, "no project was created"));
    EXPECT_EQ(vaultListing(), std::vector<std::string>{"projects"});  // empty
    EXPECT_EQ(ok({"projects"}), "No projects yet. Register a folder with 'kivo-cli create <folder>'.\n");
    expectVaultWorks(createDemo());
    return;
  }

  const std::string id = createDemo();
  if (c.command == "commit") {
    fillTree(2);
    const fs::path versions = projectDir(id) / "versions";
    const std::vector<std::string> before = vaultListing();
    const CliResult result = signalWhen(start({"commit", id, "-m", "big"}),
                                        [&] { return !namesStartingWith(versions, ".").empty(); }, c.signal, c.second);
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(result.err, interrupted(c.signal, "nothing was committed"));
    EXPECT_EQ(vaultListing(), before);
    EXPECT_EQ(okJson({"log", id}).size(), 1U);
  } else if (c.command == "export") {
    const fs::path archive = home / "out.zip";
    const std::vector<std::string> before = vaultListing();
    const CliResult result =
        signalWhen(start({"export", id, archive.string()}),
                   [&] { return !namesStartingWith(home.path(), "out.zip.").empty(); }, c.signal, c.second);
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(result.err, interrupted(c.signal, "no archive was written"));
    EXPECT_EQ(namesStartingWith(home.path(), "out.zip"), std::vector<std::string>{});
    EXPECT_EQ(vaultListing(), before);
  } else if (c.command == "rollback") {
    fillTree(2);
    ok({"commit", id, "-m", "second"});
    fillTree(3);  // uncommitted: backed up before the target is checked
    const std::string uncommitted = read("d0/f0");
    const fs::path backups = projectDir(id) / "backups";
    const CliResult result = signalWhen(start({"rollback", id, "1.0.0", "--yes"}),
                                        [&] { return !namesStartingWith(backups, ".").empty(); }, c.signal, c.second);
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(result.err, interrupted(c.signal, "the working folder and the versions were not changed"));
    EXPECT_EQ(read("d0/f0"), uncommitted);
    EXPECT_EQ(okJson({"log", id}).size(), 2U);
    EXPECT_EQ(namesStartingWith(backups, "."), std::vector<std::string>{});
    EXPECT_EQ(namesStartingWith(projectDir(id) / "versions", "."), std::vector<std::string>{});
  } else {
    ASSERT_EQ(c.command, "import");
    const fs::path archive = home / "demo.zip";
    ok({"export", id, archive.string()});
    ok({"delete", id, "--yes", "--delete-backups"});
    const std::vector<std::string> before = vaultListing();
    const CliResult result =
        signalWhen(start({"import", archive.string(), "--adopt-existing"}),
                   [&] { return !namesStartingWith(projects, ".import_").empty(); }, c.signal, c.second);
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(result.err, interrupted(c.signal, "nothing was imported"));
    EXPECT_EQ(vaultListing(), before);
    ok({"import", archive.string(), "--adopt-existing"});
  }
  expectVaultWorks(id);
}

INSTANTIATE_TEST_SUITE_P(SignalsAndCommands, CliStopTest,
                         ::testing::Values(StopCase{"commit", SIGINT}, StopCase{"commit", SIGTERM},
                                           StopCase{"commit", SIGHUP}, StopCase{"commit", SIGTERM, SIGINT},
                                           StopCase{"commit", SIGINT, 0, true}, StopCase{"export", SIGINT},
                                           StopCase{"export", SIGTERM}, StopCase{"export", SIGHUP},
                                           StopCase{"export", SIGHUP, SIGTERM}, StopCase{"create", SIGTERM},
                                           StopCase{"import", SIGINT}, StopCase{"rollback", SIGINT}),
                         caseName);

TEST_F(CliSignalTest, AnOperationPastItsPointOfNoReturnFinishesThenExitsWithTheSignal) {
  fillTree(1);
  const std::string id = createDemo();
  std::vector<std::string> firstContents;
  for (int folder = 0; folder < kFolders; ++folder) firstContents.push_back(read("d" + std::to_string(folder) + "/f0"));
  fillTree(2);
  ok({"commit", id, "-m", "second"});

  // Once the rollback writes working files it cannot stop any more.
  const CliResult rolled = signalWhen(start({"rollback", id, "1.0.0", "--yes"}), [&] {
    for (int folder = 0; folder < kFolders; ++folder) {
      if (read("d" + std::to_string(folder) + "/f0") == firstContents[folder]) return true;
    }
    return false;
  }, SIGTERM);
  EXPECT_EQ(rolled.status, 143);
  EXPECT_EQ(rolled.err, "kivo-cli: Interrupted by SIGTERM: rollback was past the point where it can stop, so it "
                        "finished.\n");
  EXPECT_EQ(read("d0/f0"), firstContents[0]);
  EXPECT_EQ(ok({"status", id}), "No changes against v1.0.0.\n");

  // A clean cannot stop at all: it finishes whenever the signal comes.
  write("d0/f0", "uncommitted");
  RunningCli clean = start({"clean", id, "--yes"});
  ASSERT_TRUE(waitUntil(clean, [&] { return watchesStopSignals(clean.pid()); }));
  ::kill(clean.pid(), SIGHUP);
  const CliResult cleaned = clean.finish();
  EXPECT_EQ(cleaned.status, 129);
  EXPECT_EQ(cleaned.err, "kivo-cli: Interrupted by SIGHUP: clean was past the point where it can stop, so it "
                         "finished.\n");
  EXPECT_EQ(read("d0/f0"), firstContents[0]);
  EXPECT_EQ(okJson({"backups", id}).size(), 1U);
  expectVaultWorks(id);
}

TEST_F(CliSignalTest, AHangUpIgnoredByNohupStaysIgnored) {
  fillTree(1);
  const std::string id = createDemo();
  fillTree(2);
  const fs::path versions = projectDir(id) / "versions";
  CliResult result;
  {
    const IgnoredSignal nohup(SIGHUP);
    result = signalWhen(start({"commit", id, "-m", "big"}), [&] { return !namesStartingWith(versions, ".").empty(); },
                        SIGHUP);
  }
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(okJson({"log", id}).size(), 2U);
}

TEST_F(CliSignalTest, AWaitForAnotherOperationsLockEndsAtOnce) {
  write("a.txt", "one");
  const std::string id = createDemo();
  const auto vault = Vault::open(VaultOptions::at(home / ".kivo/ProjectVault"));
  const VaultLock held = VaultLock::project(*vault, id, LockMode::exclusive);
  RunningCli waiting = test::startCli(home.path(), home.path(), {"--wait", "60", "goal-add", id, "--title", "late"});
  ASSERT_TRUE(waitUntil(waiting, [&] { return watchesStopSignals(waiting.pid()); }));
  const auto sent = std::chrono::steady_clock::now();
  ::kill(waiting.pid(), SIGINT);
  const CliResult result = waiting.finish();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(20));
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.err, interrupted(SIGINT, "nothing was changed"));
  EXPECT_EQ(okJson({"goals", id}).size(), 0U);
}

TEST_F(CliSignalTest, CtrlCAtAQuestionEndsTheToolWithNothingChanged) {
  write("a.txt", "one");
  const std::string id = createDemo();
  write("a.txt", "two");
  ok({"commit", id, "-m", "second"});

  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string homeVar = "HOME=" + home.path().string();
    char* const argv[] = {const_cast<char*>(KIVO_CLI_PATH), const_cast<char*>("rollback"),
                          const_cast<char*>(id.c_str()), const_cast<char*>("1.0.0"), nullptr};
    char* const envp[] = {const_cast<char*>(homeVar.c_str()), const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
    ::execve(argv[0], argv, envp);
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  while (shown.find("Continue? [y/N] ") == std::string::npos) {
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    ASSERT_GT(n, 0) << shown;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  ::kill(child, SIGINT);
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(terminal);
  ASSERT_TRUE(WIFEXITED(status)) << shown;
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_NE(shown.find("Continue? [y/N] \r\nkivo-cli: Interrupted by SIGINT: nothing was changed.\r\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(read("a.txt"), "two");
  EXPECT_EQ(okJson({"log", id}).size(), 2U);
}

}  // namespace
}  // namespace kivo
