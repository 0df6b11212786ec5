// restore, backups, the dry runs of rollback and prune, and what deleting a
// project does with its backups.
#include <map>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;
using test::CliTest;
using test::lines;

class CliRecoveryTest : public CliTest {
 protected:
  // 1.0.0 holds a.txt and docs/x.md, docs/y.md; 1.0.1 changes them all.
  void SetUp() override {
    write("a.txt", "a1");
    write("docs/x.md", "x1");
    write("docs/y.md", "y1");
    id = createDemo();
    write("a.txt", "a2");
    write("docs/x.md", "x2");
    write("docs/y.md", "y2");
    ok({"commit", "Demo", "-m", "second"});
  }

  // Every file of the vault and the working folder with its content.
  std::map<std::string, std::string> everything() const {
    // Keyed by full path, so two calls compare equal only if the same files exist with the same
    // content. Directories are not recorded, so an empty one that appears or goes is not noticed.
    std::map<std::string, std::string> all;
    for (const fs::path& root : {home.path() / ".kivo/ProjectVault/projects", work.path()}) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) all[entry.path().string()] = test::readText(entry.path());
      }
    }
    return all;
  }

  // The project's id, which projectDir needs to find its folder in the vault.
  std::string id;
};

TEST_F(CliRecoveryTest, RestoreBringsFilesBackAndBacksUpWhatDiffered) {
  // The only uncommitted change. a.txt and docs/y.md still match 1.0.1, so the restore below
  // writes three files but its backup counts one as modified.
  write("docs/x.md", "unsaved");
  // Naming the folder docs takes in both files below it, which with a.txt makes three.
  EXPECT_EQ(lines(ok({"restore", "Demo", "1.0.0", "a.txt", "docs"}))[0],
            "Restored 3 files from v1.0.0 into the working folder.");
  EXPECT_EQ(read("a.txt"), "a1");
  EXPECT_EQ(read("docs/x.md"), "x1");
  const Json backups = okJson({"backups", "Demo"});
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0]["modified"], 1);
  EXPECT_EQ(test::readText(backups[0]["path"].get<std::string>() + "/files/docs/x.md"), "unsaved");
  EXPECT_EQ(okJson({"history", "Demo"})[0]["message"], "Restored 3 files from v1.0.0");
  // Restoring files is recorded in the history but does not move the project to another version.
  EXPECT_EQ(okJson({"show", "Demo"})["current_version"], "1.0.1");

  // One path that the version lacks fails the command, even beside a path it holds.
  const CliResult lacking = cli({"restore", "Demo", "1.0.0", "a.txt", "nothing.txt"});
  EXPECT_EQ(lacking.status, 1);
  EXPECT_EQ(lacking.err, "kivo-cli: v1.0.0 holds no file or folder nothing.txt.\n");
  EXPECT_EQ(cli({"restore", "Demo", "1.0.0"}).status, 2);  // no path

  const test::TempDir elsewhere;
  // With --to the file keeps its relative path below the other folder, and no backup is reported.
  const Json copied = okJson({"restore", "Demo", "1.0.1", "docs/y.md", "--to", elsewhere.path().string()});
  EXPECT_EQ(copied["files"], Json::parse(R"(["docs/y.md"])"));
  EXPECT_EQ(copied["backup"], nullptr);
  EXPECT_EQ(test::readText(elsewhere / "docs/y.md"), "y2");
}

TEST_F(CliRecoveryTest, BackupsCanBeListedRestoredAndDeleted) {
  EXPECT_EQ(ok({"backups", "Demo"}), "No backups of uncommitted work.\n");
  write("a.txt", "work in progress");
  // clean puts a.txt back to the "a2" of the current version, after storing the edit as a backup.
  const std::string cleaned = ok({"clean", "Demo", "--yes"});
  const std::string backup = okJson({"backups", "Demo"})[0]["id"].get<std::string>();
  EXPECT_NE(cleaned.find("backed up as " + backup), std::string::npos) << cleaned;
  EXPECT_EQ(read("a.txt"), "a2");

  // Standard input is a file, so the question cannot be answered and the command exits with 2
  // instead of restoring.
  EXPECT_EQ(cli({"backups", "Demo", "restore", backup}).status, 2);  // asks first
  const Json restored = okJson({"backups", "Demo", "restore", backup, "--yes"});
  EXPECT_EQ(restored["files"], Json::parse(R"(["a.txt"])"));
  EXPECT_EQ(read("a.txt"), "work in progress");

  // An id that matches no backup is an error even with --yes.
  EXPECT_EQ(cli({"backups", "Demo", "delete", "20000101-000000-000000", "--yes"}).err,
            "kivo-cli: No backup 20000101-000000-000000.\n");
  EXPECT_EQ(ok({"backups", "Demo", "delete", backup, "--yes"}), "Deleted backup " + backup + ".\n");
  EXPECT_TRUE(okJson({"backups", "Demo"}).empty());
  EXPECT_EQ(cli({"backups", "Demo", "frobnicate"}).status, 2);
}

TEST_F(CliRecoveryTest, DryRunsSayWhatWouldGoAndChangeNothing) {
  write("a.txt", "unsaved");
  // Taken after the edit above, so the final comparison also covers the uncommitted work.
  const auto before = everything();
  // All three files differ between the working folder and 1.0.0, hence 3 files to change. Only
  // a.txt differs from the current 1.0.1, hence 1 change to back up.
  EXPECT_EQ(ok({"rollback", "Demo", "1.0.0", "--dry-run"}),
            "Rolling back to v1.0.0 would:\n  discard 1 version: v1.0.1\n  change 3 working files\n"
            "  first back up 1 uncommitted change\nNothing was changed (--dry-run).\n");
  const Json rollback = okJson({"rollback", "Demo", "1.0.0", "--dry-run"});
  EXPECT_EQ(rollback["discarded"][0]["version"], "1.0.1");
  EXPECT_EQ(rollback["working_files_changed"], 3);
  // Of the two versions, --keep 1 leaves the current 1.0.1, so 1.0.0 is the one that would go.
  EXPECT_EQ(ok({"prune", "Demo", "--keep", "1", "--dry-run"}),
            "Would delete 1 version: v1.0.0 (1 version left; the current version v1.0.1 is always kept).\n"
            "Nothing was changed (--dry-run).\n");
  EXPECT_EQ(okJson({"prune", "Demo", "--versions", "1.0.0", "--dry-run"})["deleted"][0]["version"], "1.0.0");
  // The rule that the current version stays is applied in a dry run too.
  EXPECT_EQ(cli({"prune", "Demo", "--versions", "1.0.1", "--dry-run"}).err,
            "kivo-cli: v1.0.1 is the current version and cannot be pruned.\n");
  EXPECT_EQ(cli({"prune", "Demo", "--keep", "abc", "--dry-run"}).status, 2);
  EXPECT_EQ(everything(), before);
}

TEST_F(CliRecoveryTest, DeletingAProjectWithBackupsAsksWhatToDoWithThem) {
  write("a.txt", "unsaved");
  // Cleaning turns the edit into the project's one backup, which the deletion must then deal with.
  ok({"clean", "Demo", "--yes"});
  // --yes confirms the deletion but does not decide about the backups, so the command stops with 2
  // and the project stays.
  const CliResult undecided = cli({"delete", "Demo", "--yes"});
  EXPECT_EQ(undecided.status, 2);
  EXPECT_NE(undecided.err.find("1 backup of uncommitted work: pass --keep-backups or --delete-backups"),
            std::string::npos) << undecided.err;
  EXPECT_TRUE(fs::exists(projectDir(id)));

  const Json deleted = okJson({"delete", "Demo", "--yes", "--keep-backups"});
  const fs::path kept = deleted["kept_backups"].get<std::string>();
  // Kept backups live outside the project's own folder, under the project's id, which is why they
  // outlast its removal.
  EXPECT_EQ(kept, home / ".kivo/ProjectVault/kept-backups" / id);
  // The first directory entry is enough, because clean ran once and made a single backup.
  EXPECT_EQ(test::readText(fs::directory_iterator(kept)->path() / "files/a.txt"), "unsaved");
  EXPECT_FALSE(fs::exists(projectDir(id)));
}

}  // namespace
}  // namespace kivo
