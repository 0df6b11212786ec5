// The command-line tool refusing folders and archives it cannot trust before
// it changes anything.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/domain/services/zip_test_support.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;

class CliUntrustedFolderTest : public test::HomeCliTest {
 protected:
  // Registers the folder as a project and returns the new id, which the tests use as the selector
  // in later commands.
  std::string create(const fs::path& folder, const std::string& name) const {
    return parseJson(ok({"--json", "create", folder.string(), "--name", name})).value("id", "");
  }
};

TEST_F(CliUntrustedFolderTest, NestedAndReplacedFoldersAreRefusedBeforeAnythingChanges) {
  const fs::path outer = home / "outer";
  test::writeFile(outer / "inner/work.txt", "the inner folder's work");
  const std::string id = create(outer, "Outer");
  // inner already belongs to the tracked tree of outer, so a second project there would have its
  // files changed by the first one's rollback.
  const CliResult nested = cli({"create", (outer / "inner").string()});
  EXPECT_EQ(nested.status, 1);
  EXPECT_EQ(nested.err, "kivo-cli: Exception: The folder " + (outer / "inner").string() +
                            " lies inside the folder of the project \"Outer\" (" + outer.string() +
                            "); a project's clean or rollback would change the other project's files. Choose a "
                            "folder outside it.\n");

  // A second version gives rollback an earlier one to go to. Otherwise it could be refused for
  // lack of a target, not because of the link.
  test::writeFile(outer / "a.txt", "committed");
  ok({"commit", id, "-m", "second"});
  // The registered folder becomes a link to someone else's directory.
  test::writeFile(home / "other/precious.txt", "someone else's");
  // The registered path goes on existing, but now leads to another directory. A check for mere
  // existence would not notice.
  fs::rename(outer, home / "moved");
  fs::create_directory_symlink(home / "other", outer);
  // Both commands change files in the project folder, and --yes rules out a refusal for want of
  // confirmation.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"clean", id, "--yes"}, std::vector<std::string>{"rollback", id, "1.0.0", "--yes"}}) {
    SCOPED_TRACE(command[0]);
    const CliResult refused = cli(command);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("The project folder " + outer.string() + " is no longer the folder Kivo registered: "
                               "it is now a symbolic link to " + (home / "other").string() + ". Nothing was changed."),
              std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(test::readText(home / "other/precious.txt"), "someone else's");
  // Version 1.0.0 holds inner/work.txt, so a rollback that followed the link would have created
  // this folder.
  EXPECT_FALSE(fs::exists(home / "other/inner"));
  // No backup either: the folder is checked before the step that saves uncommitted work.
  EXPECT_EQ(parseJson(ok({"--json", "backups", id})).size(), 0u);
}

TEST_F(CliUntrustedFolderTest, AnOverLongPathIsRefusedAtCommitAndRollbackStillWorks) {
  test::writeFile(home / "deep/a.txt", "one");
  const std::string id = create(home / "deep", "Deep");
  // Each pass adds 201 characters. From a folder path of 30 characters, 20 passes give 4050, and
  // the separator and file name bring it to 4059, just under Linux's limit of 4096. The working
  // file can be created, while its longer path inside the vault cannot.
  std::string relative;
  while (relative.size() + (home / "deep").string().size() < 3900) relative += std::string(200, 'd') + "/";
  relative += "file.txt";
  test::writeFile(home / "deep" / relative, "deep");
  test::writeFile(home / "deep/a.txt", "two");
  const CliResult refused = cli({"commit", id, "-m", "deep"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Cannot store " + relative + ": its path would be "), std::string::npos) << refused.err;
  // The refused commit must leave 1.0.0 as the current version.
  EXPECT_EQ(parseJson(ok({"--json", "show", id})).value("current_version", ""), "1.0.0");

  // Everything up to the first slash is the topmost long folder, so this removes the whole deep
  // tree. a.txt still holds "two", which leaves the next commit something to record.
  fs::remove_all(home / "deep" / relative.substr(0, relative.find('/')));
  ok({"commit", id, "-m", "short"});
  // Shows that the refused commit left nothing behind that hinders a later commit or rollback.
  ok({"rollback", id, "1.0.0", "--yes"});
  EXPECT_EQ(test::readText(home / "deep/a.txt"), "one");
}

#ifndef _WIN32  // another user (chown, setuid)
TEST_F(CliUntrustedFolderTest, ARestoreIntoAFolderItCannotWriteChangesNoFile) {
  // Only root may give files to another user and run the tool as that user. Run as root itself,
  // the tool could write to the locked folder anyway.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
  test::writeFile(home / "ro/a.txt", "one");
  test::writeFile(home / "ro/locked/b.txt", "one");
  const std::string id = create(home / "ro", "Ro");
  // Both files differ from 1.0.0, so a rollback has to write in a folder it may change and in one
  // it may not.
  test::writeFile(home / "ro/a.txt", "two");
  test::writeFile(home / "ro/locked/b.txt", "two");
  ok({"commit", id, "-m", "second"});
  // Everything belongs to the tool's user but the folder "locked".
  const uid_t user = 65534;
  ::chown(home.path().c_str(), user, user);
  // The iterator does not visit the home itself, hence the separate call before it. lchown changes
  // a link and not what it points to.
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    ::lchown(entry.path().c_str(), user, user);
  }
  ::chown((home / "ro/locked").c_str(), 0, 0);
  ::chmod((home / "ro/locked").c_str(), 0755);

  // Runs as the unprivileged user, who can read "locked" through mode 0755 but cannot write to it.
  const CliResult refused = cli({"rollback", id, "1.0.0", "--yes"}, user);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Cannot restore locked/b.txt: the folder " + (home / "ro/locked").string() +
                             " cannot be written. Nothing was changed."),
            std::string::npos)
      << refused.err;
  // a.txt could have been restored. That it still says "two" shows that the folders are checked
  // before the first file is written.
  EXPECT_EQ(test::readText(home / "ro/a.txt"), "two");
  EXPECT_EQ(parseJson(ok({"--json", "show", id})).value("current_version", ""), "1.0.1");
}
#endif

TEST_F(CliUntrustedFolderTest, HostileArchivesAreRefusedAndTheRetryOfAKilledImportSaysItCompleted) {
  // A well-formed record for project p, so that each archive is refused for its one bad entry and
  // not for the record.
  const std::string record = test::projectRecordText("p", (home / "p").string());
  // The first archive marks an entry as a symbolic link through its Unix mode, with the target as
  // its content. The second has a snapshot record listing gone.txt, which the archive does not
  // contain.
  const struct {
    const char* label;
    std::vector<test::ZipEntry> entries;
    std::string message;
  } cases[] = {
      {"a link",
       {{"p/meta.json", record}, {"p/versions/1.0.0/files/link", "/etc", test::kUnixLink | 0777}},
       "is a symbolic link; a project archive holds none."},
      {"a record naming a missing file",
       {{"p/meta.json", record},
        {"p/versions/1.0.0/meta.json", "{\"version\": \"1.0.0\", \"message\": \"m\", \"created_at\": "
                                       "\"2024-03-12T09:00:00.000\", \"file_hashes\": {\"gone.txt\": \"00\"}}"}},
       "The archive's snapshot 1.0.0 cannot be trusted: missing gone.txt. Nothing was imported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::writeZip(home / "hostile.zip", c.entries);
    const CliResult refused = cli({"import", (home / "hostile.zip").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    // A refused archive must leave no project folder in the vault, not even a partial one.
    EXPECT_FALSE(fs::exists(home / ".kivo/ProjectVault/projects/p"));
  }

  // An import killed after renaming the project into place, before listing it.
  test::writeFile(home / "demo/a.txt", "one");
  const std::string id = create(home / "demo", "Demo");
  ok({"export", id, (home / "demo.zip").string()});
  ok({"delete", id, "--yes"});
  ok({"import", (home / "demo.zip").string(), "--adopt-existing"});
  // Emptying the index while the project folder stays gives the state after such an interruption:
  // the project is in place but not listed.
  test::writeFile(home / ".kivo/ProjectVault/index.json", R"({"projects":[]})");
  // The retry succeeds and says that the import was already done, instead of failing on the folder
  // it finds.
  EXPECT_EQ(ok({"import", (home / "demo.zip").string(), "--adopt-existing"}),
            "This archive was imported already: the project \"Demo\" is in the vault, tracking " +
                (home / "demo").string() + ". Nothing was changed.\n");
  // The retry also put the project back in the list, once.
  EXPECT_EQ(parseJson(ok({"--json", "projects"})).size(), 1u);
  // With the project listed again, the same command is an ordinary duplicate and fails.
  const CliResult again = cli({"import", (home / "demo.zip").string(), "--adopt-existing"});
  EXPECT_EQ(again.err, "kivo-cli: " + (home / "demo.zip").string() +
                           ": Import failed: Exception: A project with this id already exists.\n");
}

}  // namespace
}  // namespace kivo
