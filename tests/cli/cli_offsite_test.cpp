// Off-site copies through restic: push, pull, killed runs, refusals, and
// the password kept out of every file Kivo writes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "cli_fixture.h"

namespace fs = std::filesystem;

namespace kivo::test {
namespace {

constexpr const char* kPassword = "correct horse 7f3a91";

bool resticInstalled() { return ::access("/usr/bin/restic", X_OK) == 0; }

// Every regular file below `root` by relative path, with its bytes.
std::map<std::string, std::string> treeBytes(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = readText(entry.path());
  }
  return files;
}

class OffsiteTest : public CliTest {
 protected:
  void SetUp() override {
    if (!resticInstalled()) GTEST_SKIP() << "restic is not installed (apt install restic)";
    writeFile(secrets / "password", std::string(kPassword) + "\n");
    writeFile(secrets / "wrong", "not the password\n");
  }

  std::vector<std::string> withPassword(std::vector<std::string> args, const std::string& file = "password") const {
    args.insert(args.end(), {"--password-file", (secrets / file).string()});
    return args;
  }

  // A project of `files` files in its own folder with three versions, a goal and notes.
  std::string makeProject(const TempDir& folder, const std::string& name, int files = 3) const {
    for (int i = 0; i < files; ++i) writeFile(folder / ("dir" + std::to_string(i % 7)) / ("f" + std::to_string(i)), name + std::to_string(i));
    const std::string id = okJson({"create", folder.path().string(), "--name", name})["id"].get<std::string>();
    for (int round = 1; round <= 2; ++round) {
      writeFile(folder / "dir0" / "f0", name + " round " + std::to_string(round));
      writeFile(folder / ("new" + std::to_string(round)), "added");
      ok({"commit", id, "-m", "round " + std::to_string(round)});
    }
    ok({"goal-add", id, "--title", "ship " + name});
    ok({"notes", id, "--set", "notes of " + name});
    return id;
  }

  fs::path vault() const { return home / ".kivo/ProjectVault"; }

  TempDir secrets;  // the user's password file, outside everything Kivo writes
  TempDir remote;
  TempDir a, b, c;
};

// Three projects pushed, the vault emptied, each pulled into a new vault:
// every record and snapshot file is byte for byte the original, verify passes,
// and no file Kivo (or restic) wrote holds the password.
TEST_F(OffsiteTest, RoundTripBringsEveryVersionAndRecordBack) {
  const fs::path repository = remote / "repo";
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  std::vector<std::string> ids{makeProject(a, "Alpha"), makeProject(b, "Beta"), makeProject(c, "Gamma", 40)};
  EXPECT_EQ(okJson(withPassword({"remote", "status", "usb"}))[0]["copied_at"], nullptr);
  const std::string sent = ok(withPassword({"push"}));
  EXPECT_NE(sent.find("Alpha: 3 versions sent (1.0.0, 1.0.1, 1.0.2)"), std::string::npos) << sent;
  EXPECT_NE(ok(withPassword({"push", "Beta"})).find("Beta: up to date"), std::string::npos);
  ok({"goal-add", ids[0], "--title", "one more"});
  const Json states = okJson(withPassword({"remote", "status", "usb"}));
  ASSERT_EQ(states.size(), 3u);
  for (const Json& state : states) EXPECT_EQ(state["up_to_date"], state["id"] != ids[0]) << state;
  EXPECT_NE(ok(withPassword({"push", "Alpha"})).find("Alpha: records sent; 3 already there"), std::string::npos);

  const Json held = okJson(withPassword({"remote", "projects", "usb"}));
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0]["name"], "Alpha");
  EXPECT_EQ(held[0]["versions"], Json({"1.0.0", "1.0.1", "1.0.2"}));

  std::map<std::string, std::map<std::string, std::string>> before;
  for (const std::string& id : ids) before[id] = treeBytes(projectDir(id));
  const fs::path old = home / "old-kivo";
  fs::rename(home / ".kivo", old);

  ok(withPassword({"remote", "add", "usb", repository.string()}));
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    // The folders are still there: a new machine would have none.
    const std::string out = ok(withPassword({"pull", "usb", name, "--adopt-existing"}));
    EXPECT_NE(out.find("with 3 versions"), std::string::npos) << out;
  }
  for (const std::string& id : ids) {
    EXPECT_EQ(treeBytes(projectDir(id)), before[id]) << id;
    EXPECT_EQ(cli({"verify", id}).status, 0);
  }
  // A second pull says it is done and changes nothing.
  const CliResult again = cli(withPassword({"pull", "usb", "Alpha", "--adopt-existing"}));
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;

  // The vault (its temporary and work folders included) and restic's cache
  // live under this home.
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(readText(entry.path()).find(kPassword), std::string::npos) << entry.path();
    }
  }
}

// Restic's refusals reach the user as what went wrong and what to do.
TEST_F(OffsiteTest, WrongPasswordAndUnreachableRemotesAreNamed) {
  ok(withPassword({"remote", "add", "usb", (remote / "repo").string()}));
  makeProject(a, "Alpha");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases{
      {withPassword({"push"}, "wrong"), "The password does not open the off-site repository"},
      {withPassword({"remote", "projects", "usb"}, "wrong"), "The password does not open"},
      {{"push"}, "No password was given"},
      {withPassword({"remote", "add", "far", "sftp:nobody@127.0.0.1:1/none"}), "cannot be reached"},
      {withPassword({"remote", "check", "nowhere"}), "No off-site copy is called nowhere."},
      {withPassword({"pull", "usb", "Nothing"}), "usb holds no project Nothing."},
  };
  for (const Case& each : cases) {
    const CliResult result = cli(each.args);
    EXPECT_EQ(result.status, 1) << each.args.front() << ": " << result.err;
    EXPECT_NE(result.err.find(each.says), std::string::npos) << result.err;
    if (each.says.find("password") != std::string::npos) {
      EXPECT_NE(result.err.find("Give the repository's password with --password-file FILE"), std::string::npos);
    }
  }
  EXPECT_EQ(okJson({"remote", "list"}).size(), 1u);
}

// The vault's copy log remembers the newest copy of each project and remote,
// the last check that passed and each failure until that copy or check next
// ends well; forgetting the remote forgets its entries.
TEST_F(OffsiteTest, TheCopyLogKeepsCopiesChecksAndFailuresUntilTheyPass) {
  ok(withPassword({"remote", "add", "usb", (remote / "repo").string()}));
  const std::string id = makeProject(a, "Alpha");
  const auto log = [&] { return parseJson(readText(vault() / "offsite_log.json")); };

  EXPECT_EQ(cli(withPassword({"push"}, "wrong")).status, 1);
  EXPECT_EQ(cli(withPassword({"remote", "check", "usb"}, "wrong")).status, 1);
  Json failures = log()["failures"];
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0]["project_id"], id);
  EXPECT_EQ(failures[0]["action"], "push");
  EXPECT_EQ(failures[1]["action"], "check");
  EXPECT_NE(failures[0]["message"].get<std::string>().find("The password does not open"), std::string::npos);
  EXPECT_EQ(failures[0]["message"].get<std::string>().find("Exception"), std::string::npos) << "the bare words";
  EXPECT_TRUE(log()["copies"].empty());

  ok(withPassword({"push"}));
  ok(withPassword({"remote", "check", "usb"}));
  const Json passed = log();
  EXPECT_TRUE(passed["failures"].empty());
  ASSERT_EQ(passed["copies"].size(), 1u);
  EXPECT_EQ(passed["copies"][0]["project_id"], id);
  EXPECT_EQ(passed["copies"][0]["remote"], "usb");
  EXPECT_EQ(passed["copies"][0]["version"], "1.0.2");
  ASSERT_EQ(passed["checks"].size(), 1u);
  EXPECT_EQ(passed["checks"][0]["remote"], "usb");

  ok({"remote", "remove", "usb"});
  const Json forgotten = log();
  EXPECT_TRUE(forgotten["copies"].empty());
  EXPECT_TRUE(forgotten["checks"].empty());
}

// A pull that cannot be published is refused from the project's record alone,
// before any version is fetched: the repository below keeps only the records,
// so a pull that fetched would find the versions missing instead.
TEST_F(OffsiteTest, APullIsRefusedBeforeItFetchesAnything) {
  const fs::path repository = remote / "repo";
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  makeProject(a, "Alpha");
  ok(withPassword({"push"}));
  const std::string forget = "RESTIC_REPOSITORY='" + repository.string() + "' RESTIC_PASSWORD_FILE='" +
                             (secrets / "password").string() + "' restic forget --keep-tag kivo-records >/dev/null";
  ASSERT_EQ(std::system(forget.c_str()), 0);

  // Its id is in this vault.
  const CliResult listed = cli(withPassword({"pull", "usb", "Alpha", "--adopt-existing"}));
  EXPECT_EQ(listed.status, 1);
  EXPECT_NE(listed.err.find("A project with this id already exists."), std::string::npos) << listed.err;
  // A new vault, where the recorded folder holds files.
  fs::rename(home / ".kivo", home / "old-kivo");
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  const CliResult inUse = cli(withPassword({"pull", "usb", "Alpha"}));
  EXPECT_EQ(inUse.status, 1);
  EXPECT_NE(inUse.err.find("already exists and holds files"), std::string::npos) << inUse.err;
  // A pull that goes on finds the versions gone, and leaves nothing behind.
  const CliResult fetched = cli(withPassword({"pull", "usb", "Alpha", "--adopt-existing"}));
  EXPECT_NE(fetched.err.find("cannot be trusted"), std::string::npos) << fetched.err;
  for (const auto& entry : fs::directory_iterator(vault() / "projects")) {
    EXPECT_EQ(entry.path().filename().string().rfind(".import_", 0), std::string::npos) << entry.path();
  }
}

// A stop signal during a push stops restic, says what stayed, and the next
// push completes; a check then finds the repository whole (restic may leave
// a stale lock when stopped right after taking it: check removes it).
TEST_F(OffsiteTest, AStoppedPushStopsResticAndTheNextOneCompletes) {
  const fs::path repository = remote / "repo";
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  makeProject(a, "Alpha", 3000);
  RunningCli running = startCli(home.path(), home.path(), withPassword({"push"}));
  // restic holds a lock file in the repository while it backs up.
  while (!running.ended() && fs::is_empty(repository / "locks")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(running.pid(), SIGINT);
  const CliResult stopped = running.finish();
  EXPECT_EQ(stopped.status, 128 + SIGINT) << stopped.err;
  EXPECT_NE(stopped.err.find("push again to finish"), std::string::npos) << stopped.err;
  ok(withPassword({"push"}));
  ok(withPassword({"remote", "check", "usb"}));
  EXPECT_EQ(okJson(withPassword({"remote", "projects", "usb"}))[0]["versions"].size(), 3u);
}

// A copy is untrusted input: a link in a fetched version is refused before
// anything is published, and the vault is left as it was.
TEST_F(OffsiteTest, ALinkInAFetchedVersionIsRefused) {
  const fs::path repository = remote / "repo";
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  const std::string id = makeProject(a, "Alpha");
  fs::create_directory_symlink("/etc", projectDir(id) / "versions/1.0.0/files/escape");
  ok(withPassword({"push"}));
  fs::rename(home / ".kivo", home / "old-kivo");
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  const CliResult pulled = cli(withPassword({"pull", "usb", "Alpha", "--path", (b / "elsewhere").string()}));
  EXPECT_EQ(pulled.status, 1);
  EXPECT_NE(pulled.err.find("cannot be trusted: it holds files/escape, which is neither a folder nor a file"),
            std::string::npos)
      << pulled.err;
  EXPECT_FALSE(fs::exists(projectDir(id)));
  EXPECT_TRUE(okJson({"projects"}).empty());
  EXPECT_TRUE(fs::is_empty(vault() / "projects"));
}

// A push or pull killed at any moment leaves the vault whole, and the next
// one completes it: every version arrives and verify passes.
TEST_F(OffsiteTest, KilledPushAndPullAreCompletedByTheNextOne) {
  const fs::path repository = remote / "repo";
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  const std::string id = makeProject(a, "Alpha", 600);
  for (int delay : {150, 400, 800}) {
    RunningCli running = startCli(home.path(), home.path(), withPassword({"push"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(running.pid(), SIGKILL);
    running.finish();
  }
  EXPECT_NE(ok(withPassword({"push"})).find("Alpha"), std::string::npos);
  EXPECT_EQ(okJson(withPassword({"remote", "projects", "usb"}))[0]["versions"].size(), 3u);

  const auto original = treeBytes(projectDir(id));
  fs::rename(home / ".kivo", home / "old-kivo");
  ok(withPassword({"remote", "add", "usb", repository.string()}));
  for (int delay : {150, 500, 1000}) {
    RunningCli running = startCli(home.path(), home.path(), withPassword({"pull", "usb", "Alpha", "--adopt-existing"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(running.pid(), SIGKILL);
    running.finish();
  }
  const CliResult last = cli(withPassword({"pull", "usb", "Alpha", "--adopt-existing"}));
  // A kill after the project was published leaves it for recovery to list.
  EXPECT_TRUE(last.status == 0 || last.err.find("already exists") != std::string::npos) << last.err;
  EXPECT_EQ(treeBytes(projectDir(id)), original);
  EXPECT_EQ(cli({"verify", id}).status, 0);
  for (const auto& entry : fs::directory_iterator(vault() / "projects")) {
    EXPECT_EQ(entry.path().filename().string().rfind(".import_", 0), std::string::npos) << entry.path();
  }
}

// An SSH server on loopback with a key and port of its own, and an `ssh`
// first on PATH that uses them, so restic reaches "sftp:root@127.0.0.1:…".
class SftpServer {
 public:
  explicit SftpServer(const fs::path& dir) : dir_(dir) {
    port_ = 20000 + static_cast<int>(::getpid() % 20000);
    if (!fs::exists("/usr/sbin/sshd") || !fs::exists("/usr/bin/ssh-keygen")) {
      reason_ = "openssh-server is not installed";
      return;
    }
    if (std::system(("ssh-keygen -q -t ed25519 -N '' -f " + (dir / "host_key").string() + " && ssh-keygen -q -t "
                     "ed25519 -N '' -f " + (dir / "user_key").string()).c_str()) != 0) {
      reason_ = "ssh-keygen failed";
      return;
    }
    fs::copy_file(dir / "user_key.pub", dir / "authorized_keys");
    const std::string d = dir.string();
    writeFile(dir / "sshd_config", "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " + d +
                                      "/host_key\nAuthorizedKeysFile " + d + "/authorized_keys\nPidFile " + d +
                                      "/sshd.pid\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                      "KbdInteractiveAuthentication no\nSubsystem sftp internal-sftp\n");
    writeFile(dir / "ssh_config", "Host *\n  Port " + std::to_string(port_) + "\n  IdentityFile " + d +
                                     "/user_key\n  IdentitiesOnly yes\n  StrictHostKeyChecking no\n"
                                     "  UserKnownHostsFile /dev/null\n  LogLevel ERROR\n  BatchMode yes\n");
    writeFile(dir / "bin/ssh", "#!/bin/sh\nexec /usr/bin/ssh -F " + d + "/ssh_config \"$@\"\n");
    fs::permissions(dir / "bin/ssh", fs::perms::owner_all);
    std::error_code ignored;
    fs::create_directories("/run/sshd", ignored);  // sshd's privilege separation folder
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-E", (dir / "sshd.log").c_str(), "-f",
              (dir / "sshd_config").c_str(), nullptr);
      ::_exit(127);
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (std::system((dir / "bin/ssh").string().append(" root@127.0.0.1 true 2>/dev/null").c_str()) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    reason_ = "sshd did not start on port " + std::to_string(port_) + " (not root?)";
  }
  ~SftpServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  SftpServer(const SftpServer&) = delete;
  SftpServer& operator=(const SftpServer&) = delete;

  // Why the server is not there, or empty.
  const std::string& reason() const { return reason_; }
  std::string path() const { return "PATH=" + (dir_ / "bin").string() + ":/usr/bin:/bin"; }

 private:
  fs::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string reason_;
};

// The round trip through an SFTP repository: push, empty the vault, pull,
// the same bytes.
TEST_F(OffsiteTest, RoundTripThroughSftp) {
  TempDir server;
  const SftpServer sftp(server.path());
  if (!sftp.reason().empty()) GTEST_SKIP() << sftp.reason();
  const auto run = [&](const std::vector<std::string>& args) {
    const CliResult result = runCli(home.path(), home.path(), withPassword(args), "", std::nullopt, std::nullopt,
                                    {sftp.path()});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  };
  const std::string location = "sftp:root@127.0.0.1:" + (remote / "repo").string();
  run({"remote", "add", "far", location});
  const std::string id = makeProject(a, "Alpha", 20);
  EXPECT_NE(run({"push"}).find("3 versions sent"), std::string::npos);
  const auto original = treeBytes(projectDir(id));
  fs::rename(home / ".kivo", home / "old-kivo");
  run({"remote", "add", "far", location});
  run({"pull", "far", "Alpha", "--adopt-existing"});
  EXPECT_EQ(treeBytes(projectDir(id)), original);
  EXPECT_EQ(cli({"verify", id}).status, 0);
}

}  // namespace
}  // namespace kivo::test
