// The command-line tool against a second writer, a vault inside the project
// folder and a vault it cannot write.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/filesystem/vault_lock.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;

class CliSafetyTest : public test::HomeCliTest {
 protected:
  std::string create(const std::string& name) const {
    test::writeFile(home / name / "a.txt", "one");
    return parseJson(ok({"--json", "create", (home / name).string(), "--name", name})).value("id", "");
  }

  // The default vault of the tool run above, for the locks the test holds.
  const std::unique_ptr<Vault> vault = Vault::open();
};

TEST_F(CliSafetyTest, ASecondWriterWaitsThenGivesUpClearly) {
  const std::string id = create("busy");
  {
    const VaultLock held = VaultLock::project(*vault, id, LockMode::exclusive);
    const CliResult blocked = cli({"--wait", "1", "goal-add", id, "--title", "late"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err,
              "kivo-cli: " + id + ": Exception: Another Kivo operation on busy is still running (waited 1 s). Try again once it "
              "has finished.\n");
    EXPECT_EQ(cli({"--wait", "0", "verify", id}).status, 1);  // readers wait for writers too
  }
  ok({"--wait", "0", "goal-add", id, "--title", "in time"});
  EXPECT_EQ(cli({"--wait", "soon", "projects"}).status, 2);
}

TEST_F(CliSafetyTest, AProjectFolderMayNeitherHoldNorLieInsideTheVault) {
  const std::string vault = (home / ".kivo/ProjectVault").string();
  ok({"projects"});  // makes the vault
  fs::create_directories(home / ".kivo/ProjectVault/inside");
  const CliResult holding = cli({"create", home.path().string()});
  EXPECT_EQ(holding.status, 1);
  EXPECT_EQ(holding.err, "kivo-cli: " + home.path().string() + ": Exception: A project folder cannot contain the Kivo vault (" + vault + ").\n");
  const CliResult inside = cli({"create", vault + "/inside"});
  EXPECT_EQ(inside.err, "kivo-cli: " + vault + "/inside: Exception: A project folder cannot lie inside the Kivo vault (" + vault + ").\n");
  EXPECT_EQ(ok({"projects"}), "No projects yet. Register a folder with 'kivo-cli create <folder>'.\n");
}

#ifndef _WIN32  // a vault made read-only by its folders' write bits or another user
TEST_F(CliSafetyTest, ARollbackInAVaultItCannotWriteChangesNothing) {
  const std::string id = create("ro");
  test::writeFile(home / "ro/a.txt", "two");
  ok({"commit", id, "-m", "second"});
  // The vault becomes read-only for the tool: run it as another user when
  // the test runs as root (who may write anywhere), else take the write bits.
  std::optional<uid_t> user;
  if (::geteuid() == 0) {
    user = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(home / "ro")) ::chown(entry.path().c_str(), *user, *user);
    ::chown((home / "ro").c_str(), *user, *user);
  } else {
    for (const auto& entry : fs::recursive_directory_iterator(home / ".kivo")) {
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
    }
  }
  const CliResult refused = cli({"rollback", id, "1.0.0", "--yes"}, user);
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_NE(refused.err.find("Rollback failed: "), std::string::npos) << refused.err;
  EXPECT_EQ(test::readText(home / "ro/a.txt"), "two");  // the working folder was not touched
  if (!user) {
    for (const auto& entry : fs::recursive_directory_iterator(home / ".kivo")) {
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
  }
  EXPECT_EQ(parseJson(ok({"--json", "show", id})).value("current_version", ""), "1.0.1");
}
#endif

}  // namespace
}  // namespace kivo
