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

// Starts each test with a project of two versions whose three files all differ between them, and
// with a working folder equal to the current version, 1.0.1. A test then makes its own uncommitted
// edits, so the expected counts follow from these files alone.
class CliRecoveryTest : public CliTest {
 protected:
  // 1.0.0 holds a.txt and docs/x.md, docs/y.md; 1.0.1 changes them all.
  void SetUp() override {
    write("a.txt", "a1");
    write("docs/x.md", "x1");
    write("docs/y.md", "y1");
    // Creating the project records the folder as 1.0.0, so the first contents must be written
    // before this call.
    id = createDemo();
    write("a.txt", "a2");
    write("docs/x.md", "x2");
    write("docs/y.md", "y2");
    ok({"commit", "Demo", "-m", "second"});
  }

  // Every file of the vault and the working folder with its content.
  std::map<std::string, std::string> everything() const {
    // Keys are full paths, so files of the two roots cannot overwrite each other in the map.
    // Folders themselves are not recorded: an added or removed empty one goes unnoticed.
    std::map<std::string, std::string> all;
    for (const fs::path& root : {home.path() / ".kivo/ProjectVault/projects", work.path()}) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) all[entry.path().string()] = test::readText(entry.path());
      }
    }
    return all;
  }

  std::string id;
};

TEST_F(CliRecoveryTest, RestoreBringsFilesBackAndBacksUpWhatDiffered) {
  write("docs/x.md", "unsaved");
  // One file named directly plus the two below docs make three.
  EXPECT_EQ(lines(ok({"restore", "Demo", "1.0.0", "a.txt", "docs"}))[0],
            "Restored 3 files from v1.0.0 into the working folder.");
  EXPECT_EQ(read("a.txt"), "a1");
  EXPECT_EQ(read("docs/x.md"), "x1");
  const Json backups = okJson({"backups", "Demo"});
  ASSERT_EQ(backups.size(), 1u);
  // Only docs/x.md held uncommitted text. The other two files also changed, but their old contents
  // are those of v1.0.1, so the backup counts 1 and not 3.
  EXPECT_EQ(backups[0]["modified"], 1);
  EXPECT_EQ(test::readText(backups[0]["path"].get<std::string>() + "/files/docs/x.md"), "unsaved");
  EXPECT_EQ(okJson({"history", "Demo"})[0]["message"], "Restored 3 files from v1.0.0");
  // Restoring files does not move the project to the older version; the restored contents are
  // ordinary uncommitted changes against 1.0.1.
  EXPECT_EQ(okJson({"show", "Demo"})["current_version"], "1.0.1");

  const CliResult lacking = cli({"restore", "Demo", "1.0.0", "a.txt", "nothing.txt"});
  EXPECT_EQ(lacking.status, 1);
  EXPECT_EQ(lacking.err, "kivo-cli: v1.0.0 holds no file or folder nothing.txt.\n");
  EXPECT_EQ(cli({"restore", "Demo"}).status, 2);  // no path

  const test::TempDir elsewhere;
  const Json copied = okJson({"restore", "Demo", "1.0.1", "docs/y.md", "--to", elsewhere.path().string()});
  EXPECT_EQ(copied["files"], Json::parse(R"(["docs/y.md"])"));
  // With --to the working folder is not written, so there is nothing to back up.
  EXPECT_EQ(copied["backup"], nullptr);
  EXPECT_EQ(test::readText(elsewhere / "docs/y.md"), "y2");
}

TEST_F(CliRecoveryTest, BackupsCanBeListedRestoredAndDeleted) {
  EXPECT_EQ(ok({"backups", "Demo"}), "No backups of uncommitted work.\n");
  write("a.txt", "work in progress");
  const std::string cleaned = ok({"clean", "Demo", "--yes"});
  const std::string backup = okJson({"backups", "Demo"})[0]["id"].get<std::string>();
  EXPECT_NE(cleaned.find("backed up as " + backup), std::string::npos) << cleaned;
  // Cleaning returns to the current version, a2, not to the first one.
  EXPECT_EQ(read("a.txt"), "a2");

  EXPECT_EQ(cli({"backups", "Demo", "restore", backup}).status, 2);  // asks first
  const Json restored = okJson({"backups", "Demo", "restore", backup, "--yes"});
  EXPECT_EQ(restored["files"], Json::parse(R"(["a.txt"])"));
  EXPECT_EQ(read("a.txt"), "work in progress");

  EXPECT_EQ(cli({"backups", "Demo", "delete", "20000101-000000-000000", "--yes"}).err,
            "kivo-cli: No backup 20000101-000000-000000.\n");
  EXPECT_EQ(ok({"backups", "Demo", "delete", backup, "--yes"}), "Deleted backup " + backup + ".\n");
  EXPECT_TRUE(okJson({"backups", "Demo"}).empty());
  EXPECT_EQ(cli({"backups", "Demo", "frobnicate"}).status, 2);
}

TEST_F(CliRecoveryTest, DryRunsSayWhatWouldGoAndChangeNothing) {
  write("a.txt", "unsaved");
  // Taken after the edit, so the unsaved text is part of what must survive. The comparison at the
  // end covers the dry runs that succeed and the ones that are refused.
  const auto before = everything();
  // All three files differ between 1.0.0 and the working folder, but only a.txt differs from
  // 1.0.1, hence 3 files to change and 1 change to back up.
  EXPECT_EQ(ok({"rollback", "Demo", "1.0.0", "--dry-run"}),
            "Rolling back to v1.0.0 would:\n  discard 1 version: v1.0.1\n  change 3 working files\n"
            "  first back up 1 uncommitted change\nNothing was changed (--dry-run).\n");
  const Json rollback = okJson({"rollback", "Demo", "1.0.0", "--dry-run"});
  EXPECT_EQ(rollback["discarded"][0]["version"], "1.0.1");
  EXPECT_EQ(rollback["working_files_changed"], 3);
  EXPECT_EQ(ok({"prune", "Demo", "--keep", "1", "--dry-run"}),
            "Would delete 1 version: v1.0.0 (1 version left; the current version v1.0.1 is always kept).\n"
            "Nothing was changed (--dry-run).\n");
  EXPECT_EQ(okJson({"prune", "Demo", "--versions", "1.0.0", "--dry-run"})["deleted"][0]["version"], "1.0.0");
  EXPECT_EQ(cli({"prune", "Demo", "--versions", "1.0.1", "--dry-run"}).err,
            "kivo-cli: v1.0.1 is the current version and cannot be pruned.\n");
  EXPECT_EQ(cli({"prune", "Demo", "--keep", "abc", "--dry-run"}).status, 2);
  EXPECT_EQ(everything(), before);
}

TEST_F(CliRecoveryTest, DeletingAProjectWithBackupsAsksWhatToDoWithThem) {
  write("a.txt", "unsaved");
  ok({"clean", "Demo", "--yes"});
  // --yes confirms the deletion but does not decide about the backups, so this ends as a usage
  // error with the project still in place.
  const CliResult undecided = cli({"delete", "Demo", "--yes"});
  EXPECT_EQ(undecided.status, 2);
  EXPECT_NE(undecided.err.find("1 backup of uncommitted work: pass --keep-backups or --delete-backups"),
            std::string::npos) << undecided.err;
  EXPECT_TRUE(fs::exists(projectDir(id)));

  const Json deleted = okJson({"delete", "Demo", "--yes", "--keep-backups"});
  const fs::path kept = deleted["kept_backups"].get<std::string>();
  EXPECT_EQ(kept, home / ".kivo/ProjectVault/kept-backups" / id);
  // The single `clean` above made the only backup, so the first entry of the folder is the one
  // wanted.
  EXPECT_EQ(test::readText(fs::directory_iterator(kept)->path() / "files/a.txt"), "unsaved");
  EXPECT_FALSE(fs::exists(projectDir(id)));
}

// A record restored by a backup or sync tool, or edited by hand, that does
// not name the current version exactly: no command may take a version
// away. Without a version it is damaged and says how to mend it; with a
// lower one, the versions above stay and the record follows them, saying so.
TEST_F(CliRecoveryTest, ARecordNamingNoOrALowerCurrentVersionLosesNoVersion) {
  // Adds 1.0.2 and 1.0.3, so that a record set back to 1.0.1 has two versions above it to lose.
  for (const char* text : {"a3", "a4"}) {
    write("a.txt", text);
    ok({"commit", "Demo", "-m", text});
  }
  const fs::path meta = projectDir(id) / "meta.json";
  const std::string record = test::readText(meta);
  const std::vector<std::string> all{"1.0.0", "1.0.1", "1.0.2", "1.0.3"};
  // Directory order is unspecified, so names are sorted before comparing. Names are not filtered:
  // a leftover temporary folder would fail the comparison too.
  const auto stored = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(projectDir(id) / "versions")) names.push_back(pathText(entry.path().filename()));
    return test::sorted(names);
  };
  struct Case {
    const char* label;
    std::optional<Json> value;  // nothing removes the key
  };
  for (const Case& c : {Case{"missing", std::nullopt}, Case{"null", Json(nullptr)}, Case{"trailing space", Json("1.0.3 ")},
                        Case{"not a version", Json("latest")}}) {
    // Each round starts from the intact record, so the damage of one case does not carry over to
    // the next.
    Json json = parseJson(record);
    if (c.value) json["current_version"] = *c.value; else json.erase("current_version");
    test::writeFile(meta, toPrettyJson(json));
    const CliResult status = cli({"status", "Demo"});
    EXPECT_EQ(status.status, 1) << c.label;
    EXPECT_NE(status.err.find("cannot be read"), std::string::npos) << c.label << ": " << status.err;
    EXPECT_NE(status.err.find("set it in meta.json"), std::string::npos) << c.label << ": " << status.err;
    EXPECT_NE(ok({"projects"}).find("damaged"), std::string::npos) << c.label;
    // Checked after both `status` and `projects` have met the damaged record, since either might
    // have tried to tidy up.
    EXPECT_EQ(stored(), all) << c.label;
  }

  // Built from the intact record as well, which replaces the last damaged one; only the version
  // number is wrong now.
  Json lower = parseJson(record);
  lower["current_version"] = "1.0.1";
  test::writeFile(meta, toPrettyJson(lower));
  const CliResult status = cli({"status", "Demo"});
  EXPECT_EQ(status.status, 0) << status.err;
  EXPECT_EQ(status.out, "No changes against v1.0.3.\n");  // against the repaired record, not the stale one
  EXPECT_NE(status.err.find("none was removed and v1.0.3 is now the current version"), std::string::npos) << status.err;
  EXPECT_EQ(stored(), all);
  EXPECT_EQ(okJson({"show", "Demo"})["current_version"], "1.0.3");
  EXPECT_EQ(okJson({"log", "Demo"}).size(), 4u);
  EXPECT_NE(okJson({"history", "Demo"})[0]["message"].get<std::string>().find("Recorded v1.0.3"), std::string::npos);
  write("a.txt", "a5");
  // The number follows the repaired record: counting on from the stale 1.0.1 would give 1.0.2,
  // which is taken. `rfind` with position 0 matches only at the start of the line.
  EXPECT_EQ(lines(ok({"commit", "Demo", "-m", "next"}))[0].rfind("Committed v1.0.4", 0), 0u);
}

// What a power cut can leave: the record names the new version, its rename
// into the catalogue never reached the disk.
TEST_F(CliRecoveryTest, ALostRenameOfANewVersionIsFinishedNotDeleted) {
  const fs::path versions = projectDir(id) / "versions";
  // The snapshot is complete but under a temporary name, while meta.json of the project already
  // names 1.0.1.
  fs::rename(versions / "1.0.1", versions / ".1.0.1.0123-4567.tmp");
  // `verify` has to run before `status`: it reports the missing snapshot, whereas `status` puts
  // the folder back under its proper name and would leave nothing to report.
  const CliResult verify = cli({"verify", "Demo"});
  EXPECT_EQ(verify.out.find("Integrity OK"), std::string::npos) << verify.out;
  EXPECT_NE(verify.out.find("current version has no snapshot"), std::string::npos) << verify.out;

  EXPECT_EQ(ok({"status", "Demo"}), "No changes against v1.0.1.\n");
  EXPECT_TRUE(fs::exists(versions / "1.0.1/meta.json"));
  EXPECT_NE(ok({"verify", "Demo"}).find("Integrity OK"), std::string::npos);
  write("a.txt", "a3");
  // The recovered 1.0.1 counts as the current version again, so the next commit becomes 1.0.2.
  EXPECT_EQ(lines(ok({"commit", "Demo", "-m", "next"}))[0].rfind("Committed v1.0.2", 0), 0u);
}

}  // namespace
}  // namespace kivo
