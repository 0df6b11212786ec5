/*
 * Runs the command-line tool end to end: a test fills the fixture's work folder, runs commands on
 * a project tracking it, and compares exit status, standard output and standard error with fixed
 * text or parsed JSON. State passes from one command to the next through the vault on disk, so the
 * order of steps in a test matters. Status 1 means a command that failed or found damage, 2 wrong
 * usage or a missing confirmation. Some tests bypass the tool and alter stored snapshot files
 * themselves, to see what verify, repair or commit makes of the damage.
 */
#include <zip.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;
using test::CliTest;
using test::lines;
using test::sorted;

TEST_F(CliTest, CreateStatusCommitLogAndDiff) {
  write("a.txt", "one\n");
  write("src/b.txt", "b");
  // Tags are split at commas and trimmed, and blank ones are dropped: "ui, ,cli" gives two tags,
  // not three.
  const Json created = okJson({"create", work.path().string(), "--name", "Demo", "--tags", "ui, ,cli"});
  EXPECT_EQ(created["current_version"], "1.0.0");
  EXPECT_EQ(created["version_count"], 1);
  EXPECT_EQ(created["tags"], Json::parse(R"(["ui","cli"])"));

  // Against 1.0.0 this makes one modified, two added and one deleted file, so each status letter
  // occurs.
  write("a.txt", "one\ntwo\n");
  write("new.txt", "new");
  write("skip.txt", "not yet");
  fs::remove(work / "src/b.txt");
  // Sorted because the order of the status lines is not part of what this test fixes.
  EXPECT_EQ(sorted(lines(ok({"status", "Demo"}))),
            (std::vector<std::string>{"A new.txt", "A skip.txt", "D src/b.txt", "M a.txt"}));
  const Json status = okJson({"status", "Demo"});
  EXPECT_EQ(status["modified"][0]["path"], "a.txt");
  // The size is the working file's: "one\n" and "two\n" are 4 bytes each, where the snapshot holds
  // only the first 4.
  EXPECT_EQ(status["modified"][0]["size_bytes"], 8);
  EXPECT_EQ(status["modified"][0]["hash"].get<std::string>().size(), 64u);
  // The whole array is compared, so a deleted entry must carry its path alone, with no size or
  // hash.
  EXPECT_EQ(status["deleted"], Json::parse(R"([{"path":"src/b.txt"}])"));
  EXPECT_EQ(status["added"].size(), 2u);

  // The exclusion is typed with "./" but must match the path recorded as skip.txt.
  const Json committed = okJson({"commit", "Demo", "-m", "Second", "--exclude", "./skip.txt"});
  EXPECT_EQ(committed["version"], "1.0.1");
  EXPECT_TRUE(committed["file_hashes"].contains("new.txt"));
  EXPECT_FALSE(committed["file_hashes"].contains("skip.txt"));
  // An excluded file is left out of that one commit only; it goes on showing as added.
  EXPECT_EQ(lines(ok({"status", "Demo"})), (std::vector<std::string>{"A skip.txt"}));

  const auto log = lines(ok({"log", "Demo"}));
  ASSERT_EQ(log.size(), 2u);
  // The log runs from newest to oldest, so the first snapshot comes last.
  EXPECT_NE(log[0].find("v1.0.1"), std::string::npos);
  EXPECT_NE(log[0].find("Second"), std::string::npos);
  EXPECT_NE(log[1].find("Initial project snapshot"), std::string::npos);
  // --json log is the records without their digests; --files adds them back.
  Json records = okJson({"log", "Demo", "--files"});
  ASSERT_EQ(records.size(), 2u);
  // What commit prints with --json is the same record that log --files returns later, digests
  // included.
  EXPECT_EQ(records[0], committed);
  for (Json& record : records) record.erase("file_hashes");
  EXPECT_EQ(okJson({"log", "Demo"}), records);

  // Versions are accepted with or without the leading v. The lines are not sorted here: the order
  // expected is by path, not by status letter.
  EXPECT_EQ(lines(ok({"diff", "Demo", "1.0.0", "v1.0.1"})),
            (std::vector<std::string>{"M a.txt", "A new.txt", "D src/b.txt"}));
  EXPECT_EQ(ok({"diff", "Demo", "1.0.0", "1.0.1", "a.txt"}),
            "--- v1.0.0/a.txt\n+++ v1.0.1/a.txt\n@@ -1 +1,2 @@\n one\n+two\n");
  EXPECT_EQ(cli({"diff", "Demo", "1.0.0", "9.9.9"}).err, "kivo-cli: Version 9.9.9 does not exist.\n");
}

// What the ignore rules leave out is said by status and listed by ignored.
TEST_F(CliTest, StatusCountsIgnoredFilesAndIgnoredListsThem) {
  // Only report.md is tracked. run.log falls under *.log, and both files below build/ fall under
  // the folder's pattern.
  write("report.md", "r");
  write("run.log", "log");
  write("build/out.pdf", "pdf");
  write("build/sub/more.log", "m");
  createDemo();
  // An ignored folder counts once whatever it holds: build/ has two files, yet the summary says 1
  // file and 1 folder.
  EXPECT_EQ(lines(ok({"status", "Demo"})),
            (std::vector<std::string>{"No changes against v1.0.0.",
                                      "1 file and 1 folder not tracked (build/, *.log) — see .vaultignore"}));
  write("new.txt", "n");
  EXPECT_EQ(lines(ok({"status", "Demo"})),
            (std::vector<std::string>{"A new.txt", "1 file and 1 folder not tracked (build/, *.log) — see .vaultignore"}));
  // --quiet drops the note on ignored files but keeps the changes themselves.
  EXPECT_EQ(lines(ok({"--quiet", "status", "Demo"})), (std::vector<std::string>{"A new.txt"}));
  EXPECT_EQ(okJson({"status", "Demo"})["ignored"],
            Json::parse(R"({"files": 1, "folders": 1, "patterns": ["build/", "*.log"]})"));

  // Unlike status, ignored goes into the folders: one line ahead of the list, three files and a
  // closing total make five lines.
  const std::vector<std::string> listed = lines(ok({"ignored", "Demo"}));
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[1].substr(0, 6), "build/");
  EXPECT_NE(listed[1].find("build/out.pdf"), std::string::npos);
  EXPECT_NE(listed[2].find("build/sub/more.log"), std::string::npos);  // the folder's pattern, not *.log
  // more.log fits both patterns. The trailing space shows that the pattern column holds build/ and
  // nothing longer.
  EXPECT_EQ(listed[2].substr(0, 7), "build/ ");
  EXPECT_EQ(listed[3].substr(0, 5), "*.log");
  EXPECT_EQ(listed[4], "3 files not tracked — see .vaultignore");
  EXPECT_EQ(okJson({"ignored", "Demo"})["files"][0],
            Json::parse(R"({"path": "build/out.pdf", "pattern": "build/", "size_bytes": 3})"));

  // With this as the folder's .vaultignore, neither build/ nor *.log applies any longer, so those
  // patterns are not fixed in the tool.
  write(".vaultignore", "nothing-matches\n");
  // The message prints the resolved path, so the expectation needs canonical in case the temporary
  // folder is reached through a link.
  EXPECT_EQ(lines(ok({"ignored", "Demo"})),
            (std::vector<std::string>{"No file of " + fs::canonical(work.path()).string() + " is ignored."}));
}

TEST_F(CliTest, RollbackAsksThenBacksUpAndRestores) {
  // Three contents keep the states apart: "one" is 1.0.0, "two" is 1.0.1 and "unsaved" exists only
  // in the working folder.
  write("a.txt", "one");
  createDemo();
  write("a.txt", "two");
  ok({"commit", "Demo", "-m", "two"});
  write("a.txt", "unsaved");

  // With nobody to ask, the command stops with status 2 and leaves the file alone instead of
  // assuming a yes.
  const CliResult refused = cli({"rollback", "Demo", "1.0.0"});  // input is not a terminal
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(read("a.txt"), "unsaved");

  // Rolling back also removes the versions after the target: 1.0.1 goes, which leaves 1 version
  // here and one line in the log.
  const std::string out = ok({"rollback", "Demo", "1.0.0", "--yes"});
  EXPECT_TRUE(out.starts_with("Rolled back to v1.0.0 from v1.0.1; 1 version left.\n")) << out;
  EXPECT_EQ(read("a.txt"), "one");
  EXPECT_EQ(lines(ok({"log", "Demo"})).size(), 1u);
  // The message names the backup, and the backup holds the work.
  const Json backups = okJson({"backups", "Demo"});
  ASSERT_EQ(backups.size(), 1u);
  const std::string id = backups[0]["id"].get<std::string>();
  EXPECT_NE(out.find("Uncommitted changes were backed up as " + id + "."), std::string::npos) << out;
  EXPECT_EQ(test::readText(backups[0]["path"].get<std::string>() + "/files/a.txt"), "unsaved");

  // 1.0.0 is now the current version, and a target must be earlier than that, so repeating the
  // command fails instead of doing nothing.
  const CliResult again = cli({"rollback", "Demo", "1.0.0", "--yes"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err,
            "kivo-cli: That rollback target is no longer available. Refresh and choose an earlier snapshot.\n");
}

TEST_F(CliTest, VerifyReportsADamagedSnapshot) {
  write("a.txt", "one");
  write("b.txt", "b");
  const std::string id = createDemo();
  EXPECT_EQ(ok({"verify", "Demo"}), "Integrity OK \u2014 1 version checked.\n");

  // Changes the stored copy behind the tool's back, so the digest in the record no longer fits the
  // file.
  test::tamperWith(projectDir(id) / "versions/1.0.0/files/a.txt", "tampered");
  const CliResult damaged = cli({"verify", "Demo"});
  EXPECT_EQ(damaged.status, 1);
  // The findings are the command's result, so they go to standard output even though the status is
  // 1.
  EXPECT_EQ(damaged.out, "Integrity problems: 1.0.0: hash mismatch a.txt\n");

  // a.txt is still tampered with, so the next run must report both kinds of damage.
  fs::remove(projectDir(id) / "versions/1.0.0/files/b.txt");
  const CliResult json = cli({"--json", "verify", "Demo"});
  EXPECT_EQ(json.status, 1);
  // A version counts as verified once it has been checked, whether or not it has problems.
  EXPECT_EQ(parseJson(json.out)["versions_verified"], 1);
  // In the record's order, whichever of the two it lists first.
  std::vector<std::string> expected{"1.0.0: hash mismatch a.txt", "1.0.0: missing b.txt"};
  const Json record = parseJson(test::readText(projectDir(id) / "versions/1.0.0/meta.json"));
  if (record["file_hashes"].begin().key() == "b.txt") std::swap(expected[0], expected[1]);
  EXPECT_EQ(parseJson(json.out)["problems"].get<std::vector<std::string>>(), expected);
}

TEST_F(CliTest, VerifyRepairPutsBackWhatASourceHolds) {
  write("a.txt", "one");
  write("b.txt", "b");
  const std::string id = createDemo();
  write("b.txt", "b2");
  // After this commit the working folder still holds "one" in a.txt but "b2" in b.txt, so it can
  // restore the first file and not the old second one.
  ok({"commit", "Demo", "-m", "two"});  // 1.0.1 shares a.txt with 1.0.0
  test::tamperWith(projectDir(id) / "versions/1.0.0/files/a.txt", "tampered");
  test::tamperWith(projectDir(id) / "versions/1.0.0/files/b.txt", "tampered");  // "b" is nowhere else

  // One file can be repaired and one cannot. The repair is kept, but the status stays 1 because
  // damage remains.
  const CliResult partly = cli({"verify", "Demo", "--repair"});
  EXPECT_EQ(partly.status, 1);
  const std::vector<std::string> out = lines(partly.out);
  // Four lines: the problems found, one repair, one failure, and the problems still left.
  ASSERT_EQ(out.size(), 4u) << partly.out;
  EXPECT_TRUE(out[0].starts_with("Integrity problems: ")) << out[0];
  // Only the path under 1.0.0 was tampered with, yet the repair names both versions because they
  // share the file.
  EXPECT_EQ(out[1], "Repaired a.txt (v1.0.0, v1.0.1) from the working folder");
  EXPECT_EQ(out[2], "Could not repair b.txt (v1.0.0): no copy holds its recorded digest");
  EXPECT_EQ(out[3], "Integrity problems: 1.0.0: hash mismatch b.txt");

  // Puts the content of 1.0.0 back in the working folder, which makes that folder a source with
  // the recorded digest.
  write("b.txt", "b");
  const CliResult repaired = cli({"--json", "verify", "Demo", "--repair"});
  // The status follows what is left after the repair, so it is 0 although "problems" still lists
  // what was found before it.
  EXPECT_EQ(repaired.status, 0);
  const Json json = parseJson(repaired.out);
  EXPECT_EQ(json["problems"], Json::parse(R"(["1.0.0: hash mismatch b.txt"])"));
  EXPECT_EQ(json["repaired"],
            Json::parse(R"([{"path": "b.txt", "versions": ["1.0.0"], "source": "the working folder"}])"));
  EXPECT_EQ(json["unrepaired"], Json::array());
  EXPECT_EQ(json["problems_after"], Json::array());
  EXPECT_EQ(ok({"verify", "Demo", "--repair"}), "Integrity OK \u2014 2 versions checked.\n");
  EXPECT_EQ(test::readText(projectDir(id) / "versions/1.0.0/files/b.txt"), "b");
}

TEST_F(CliTest, FailuresCarryTheScreensPrefix) {
  write("a.txt", "one");
  const std::string id = createDemo();
  write("a.txt", "two");
  // Without its record the current snapshot cannot be compared against, so the commit must stop
  // instead of treating every file as new.
  fs::remove(projectDir(id) / "versions/1.0.0/meta.json");
  const CliResult result = cli({"commit", "Demo", "-m", "m"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "kivo-cli: Demo: Commit failed: Bad state: The current snapshot is unavailable. Run an integrity check before "
            "committing.\n");
  // The snapshot is still broken here, yet the blank message is what gets reported: the message is
  // checked first, and two spaces count as empty.
  EXPECT_EQ(cli({"commit", "Demo", "-m", "  "}).err, "kivo-cli: A commit message is required.\n");
}

TEST_F(CliTest, ExportAndImportTwice) {
  write("a.txt", "one");
  const std::string id =
      okJson({"create", work.path().string(), "--name", "My App"})["id"].get<std::string>();
  // Given a directory, export names the archive after the project, with the space in "My App"
  // turned into an underscore.
  const std::string archive = (home / "My_App.kivo.zip").string();
  // The first six characters of the id are enough to select the project.
  EXPECT_EQ(ok({"export", id.substr(0, 6), home.path().string()}), "Exported to " + archive + "\n");
  ok({"delete", "My App", "--yes"});
  EXPECT_EQ(read("a.txt"), "one");  // the working folder stays

  // The folder the archive records holds files: the import asks what to do.
  const CliResult refused = cli({"import", archive});
  // The refusal is a failure, not wrong usage, and the text must name both options that get past
  // it.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kivo-cli: " + archive + ": Import failed: Exception: The archive's project folder " + work.path().string() +
                             " already exists and holds files. Choose a folder for the project, or adopt the existing "
                             "folder.\nRun again with --path DIR to track another folder, or with --adopt-existing to "
                             "track " + work.path().string() + " as it is.\n");
  // The refused import must not leave a half-registered project behind.
  EXPECT_TRUE(okJson({"projects"}).empty());

  // The project keeps the id it was exported with, which is why importing the same archive again
  // clashes below.
  EXPECT_EQ(ok({"import", archive, "--adopt-existing"}), "Imported project " + id + ".\n");
  EXPECT_EQ(okJson({"projects"})[0]["path"], work.path().string());
  const CliResult again = cli({"import", archive, "--adopt-existing"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "kivo-cli: " + archive + ": Import failed: Exception: A project with this id already exists.\n");
  EXPECT_EQ(okJson({"projects"}).size(), 1u);
}

TEST_F(CliTest, ImportTracksTheFolderGivenWithPath) {
  write("a.txt", "one");
  const std::string id = createDemo();
  const std::string archive = (home / "demo.zip").string();
  // A destination that is a file name is used as given, without the generated archive name.
  ok({"export", id, archive});
  ok({"delete", id, "--yes"});

  // The two options answer the same question in different ways, so giving both is wrong usage.
  EXPECT_EQ(cli({"import", archive, "--path", "x", "--adopt-existing"}).status, 2);
  const fs::path chosen = home / "elsewhere";
  // The original folder still holds a.txt, so this import succeeds only because --path points it
  // elsewhere.
  EXPECT_EQ(okJson({"import", archive, "--path", chosen.string()})["id"], id);
  EXPECT_EQ(okJson({"show", id})["path"], chosen.string());
  EXPECT_NE(ok({"import", "--help"}).find("--adopt-existing"), std::string::npos);
}

// The archive mixes one valid project with entries named to land elsewhere: the import must
// succeed, yet none of those names may appear on disk.
TEST_F(CliTest, AMaliciousArchiveWritesNothingOutsideTheVault) {
  const fs::path archive = home / "archive.zip";
  const fs::path absoluteTarget = work / "absolute-evil";
  {
    int error = 0;
    zip_t* zip = zip_open(pathText(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    const auto add = [&](const std::string& name, const std::string& content) {
      // The final 1 hands the buffer to libzip, which frees it with free(). It must therefore come
      // from malloc, as strdup's does, and outlive this call, since the data is read only at
      // zip_close.
      zip_source_t* source = zip_source_buffer(zip, strdup(content.c_str()), content.size(), 1);
      ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << name;
    };
    add("../evil", "x");
    add("../../../../../../../../evil-deep", "x");
    add(absoluteTarget.string(), "x");
    // A complete project record, so that the import has something to accept and does not fail for
    // want of a project.
    add("proj-1/meta.json", R"({"id":"proj-1","name":"P","path":"/nowhere","created_at":"2024-01-01",)"
                            R"("last_opened_at":"2024-01-01","current_version":"1.0.0"})");
    // libzip writes the archive on close, so a failure here would leave nothing to import.
    ASSERT_EQ(zip_close(zip), 0);
  }
  EXPECT_EQ(ok({"--json", "import", archive.string()}), "{\n  \"id\": \"proj-1\"\n}\n");

  EXPECT_FALSE(fs::exists(absoluteTarget));
  EXPECT_FALSE(fs::exists(home / "evil-deep"));
  EXPECT_FALSE(fs::exists(fs::path("/evil-deep")));
  // The fixed paths above cover the expected landing places; this walk finds a stray entry
  // anywhere below the home, the vault included.
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
  }
}

TEST_F(CliTest, GoalsNotesHistoryAndNotifications) {
  const std::string id = createDemo();
  // The type is matched without regard to case and stored as bugFix; the bare date is stored as
  // midnight of that day.
  ok({"goal-add", "Demo", "--title", "Ship", "--type", "bugfix", "--deadline", "2020-02-03"});
  const Json goals = okJson({"goals", id.substr(0, 4)});
  ASSERT_EQ(goals.size(), 1u);
  EXPECT_EQ(goals[0]["type"], "bugFix");
  EXPECT_EQ(goals[0]["deadline"], "2020-02-03T00:00:00.000");
  const std::string goalId = goals[0]["id"].get<std::string>();
  // Goals, like projects, can be selected by the start of their id.
  ok({"goal-edit", "Demo", goalId.substr(0, 5), "--status", "inProgress"});
  EXPECT_EQ(okJson({"goals", "Demo"})[0]["status"], "inProgress");

  ok({"notes", "Demo", "--set", "# Notes\nremember\n"});
  EXPECT_EQ(ok({"notes", "Demo"}), "# Notes\nremember\n");
  // The newest entry is still the goal edit although the notes were saved after it, so saving
  // notes adds no history entry.
  EXPECT_EQ(okJson({"history", "Demo", "--limit", "1"})[0]["message"], "Updated goal: Ship");

  const Json notifications = okJson({"notifications"});
  // The 2020 deadline has passed whenever the test runs, and a goal in progress still counts as
  // overdue. Adding the goal gives the second notification; editing it gives none.
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[0], Json::parse(R"({"kind":"overdue","title":"Ship",)"
                                          R"("message":"Deadline passed on Feb 3, 2020.","project_id":")" +
                                          id + R"(","project_name":"Demo","date":"2020-02-03T00:00:00.000"})"));
  EXPECT_EQ(notifications[1]["title"], "Goal added");
}

TEST_F(CliTest, ProjectSelectors) {
  const std::string id = createDemo();
  test::TempDir other;
  const std::string otherId = okJson({"create", other.path().string(), "--name", "Demo"})["id"].get<std::string>();
  // Finds the shortest prefix, of at least four characters, that only the first id has. If the ids
  // began abcd1 and abcd2, it would stop at 5.
  std::size_t unique = 4;
  while (otherId.starts_with(id.substr(0, unique))) ++unique;
  EXPECT_EQ(okJson({"show", id})["id"], id);
  EXPECT_EQ(okJson({"show", id.substr(0, unique)})["id"], id);

  // A name shared by two projects is an error; the tool does not pick one of them.
  const CliResult ambiguous = cli({"show", "Demo"});
  EXPECT_EQ(ambiguous.status, 1);
  EXPECT_NE(ambiguous.err.find("Several projects match \"Demo\""), std::string::npos);
  // Three characters are too few for an id prefix, so the answer is that nothing matches, even
  // where the prefix would be unique.
  EXPECT_EQ(cli({"show", id.substr(0, 3)}).err, "kivo-cli: No project matches \"" + id.substr(0, 3) + "\".\n");
}

TEST_F(CliTest, DeleteNeedsConfirmation) {
  write("a.txt", "one");
  const std::string id = createDemo();
  // As with rollback, a missing --yes without a terminal gives status 2, and the project must
  // still be there.
  EXPECT_EQ(cli({"delete", "Demo"}).status, 2);
  EXPECT_TRUE(fs::exists(projectDir(id)));
  ok({"delete", "Demo", "--yes"});
  EXPECT_FALSE(fs::exists(projectDir(id)));
  EXPECT_EQ(read("a.txt"), "one");
}

TEST_F(CliTest, WrongUsageExitsWithTwo) {
  // The project exists, so the cases naming it fail for their arguments and not for an unknown
  // project.
  createDemo();
  // Cases with a bad value otherwise carry what the command needs, such as --yes, so that the
  // value is the only reason left to refuse.
  const std::vector<std::vector<std::string>> cases{
      {},
      {"frobnicate"},
      {"status", "Demo", "extra"},
      {"status", "Demo", "--bogus"},
      {"commit", "Demo"},
      {"commit", "Demo", "-m"},
      {"commit", "Demo", "-m", "x", "--bump", "huge"},
      {"prune", "Demo"},
      {"prune", "Demo", "--keep", "2", "--older-than", "3"},
      {"prune", "Demo", "--keep", "0", "--yes"},
      {"prune", "Demo", "--older-than", "abc", "--yes"},
      {"du", "Demo", "--all"},
      {"du", "--vault"},
      {"--vault", "", "projects"},
      {"goal-add", "Demo", "--title", "T", "--deadline", "03/02/2020"},
      {"goal-add", "Demo", "--title", "T", "--priority", "urgent"},
      {"notes", "Demo", "--set", "a", "--file", "b"},
      {"--json=yes", "projects"},
  };
  for (const auto& args : cases) {
    std::string label;
    for (const auto& arg : args) label += arg + " ";
    // Names the failing command line in the test output, since all cases share the same
    // assertions.
    SCOPED_TRACE(label);
    const CliResult result = cli(args);
    EXPECT_EQ(result.status, 2);
    // With no arguments the usage text itself is printed; otherwise the error carries the tool's
    // prefix.
    EXPECT_TRUE(result.err.starts_with(args.empty() ? "Usage: kivo-cli" : "kivo-cli: ")) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Shows that prune is refused above for its arguments alone. One version is fewer than the five
  // to keep.
  EXPECT_EQ(lines(ok({"prune", "Demo", "--keep", "5", "--yes"})).size(), 1u);  // the same command well formed

  EXPECT_EQ(ok({"--version"}), "kivo-cli 1.0.0\n");
  EXPECT_EQ(ok({"--version", "log", "Demo"}), "kivo-cli 1.0.0\n");  // before the command: the tool's
  // rfind with position 0 looks only at the start of the text, so this is a prefix test.
  EXPECT_EQ(ok({"commit", "--help"}).rfind("Usage: kivo-cli commit <project> -m MESSAGE", 0), 0u);
}

// --vault DIR wins over KIVO_VAULT, which wins over the vault in the home; an
// empty KIVO_VAULT counts as unset, and a relative DIR is the working
// directory's.
TEST_F(CliTest, TheVaultIsTheOptionsThenTheEnvironmentsThenTheHomes) {
  const fs::path inHome = home / ".kivo/ProjectVault", given = home / "given", named = home / "named";
  struct Case {
    const char* label;
    std::vector<std::string> options, environment;
    fs::path expected;
  };
  const std::vector<Case> cases{
      {"default", {}, {}, inHome},
      {"empty variable", {}, {"KIVO_VAULT="}, inHome},
      {"variable", {}, {"KIVO_VAULT=" + named.string()}, named},
      {"option", {"--vault", given.string()}, {}, given},
      {"option over variable", {"--vault=" + given.string()}, {"KIVO_VAULT=" + named.string()}, given},
      {"relative option", {"--vault", "given"}, {"KIVO_VAULT=" + named.string()}, given},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears all three places, since a vault left by an earlier case could make the next one pass
    // or fail wrongly.
    for (const fs::path& root : {inHome, given, named}) removeTree(root);
    const auto run = [&](std::vector<std::string> args) {
      // The case's options go in front of the command, where global options stand.
      args.insert(args.begin(), c.options.begin(), c.options.end());
      // Calls runCli directly to pass the environment. The second path is the working directory,
      // here the home, so the relative "given" means home/given.
      const CliResult result =
          test::runCli(home.path(), home.path(), args, "", std::nullopt, std::nullopt, c.environment);
      EXPECT_EQ(result.status, 0) << result.err;
      return result.out;
    };
    // The fallback of -1 tells a missing "files" key from a real count of 0.
    EXPECT_EQ(parseJson(run({"--json", "du", "--all"})).value("files", -1), 0);  // nothing there yet
    const Json created = parseJson(run({"--json", "create", work.path().string(), "--name", "Demo"}));
    for (const fs::path& root : {inHome, given, named}) {
      // The project must be in the expected root and absent from the other two.
      EXPECT_EQ(fs::exists(root / "projects" / created.value("id", "")), root == c.expected) << root;
    }
    EXPECT_EQ(parseJson(run({"--json", "projects"})).size(), 1U);
    const Json usage = parseJson(run({"--json", "du", "--all"}));
    EXPECT_GT(usage.value("files", 0), 0);
  }
}

TEST_F(CliTest, ACommandsOwnOptionWinsOverTheGlobalFlagOfTheSameName) {
  write("a.txt", "one");
  // After create, --version sets the first version number instead of printing the tool's own.
  const Json created = okJson({"create", work.path().string(), "--version", "1.9.9", "--json"});
  EXPECT_EQ(created["current_version"], "1.9.9");
  // Without --name the project is called after its folder.
  EXPECT_EQ(created["name"], work.path().filename().string());
}

TEST_F(CliTest, VerifyReportsProblemsInTheRecordsOrderWhateverTheWorkers) {
  // Many files of very different sizes, so that parallel reads finish out of
  // order; damage spread over the record, missing and mismatched mixed.
  for (int i = 0; i < 120; ++i) write("f" + std::to_string(i), std::string(i % 7 == 0 ? 400000 : 10 + i, 'x'));
  const std::string id = createDemo();
  const fs::path files = projectDir(id) / "versions/1.0.0/files";
  const Json record = parseJson(test::readText(projectDir(id) / "versions/1.0.0/meta.json"));
  std::vector<std::string> expected;
  // Damages every ninth file. The test uses the position before the increment and the choice below
  // the one after it: 0 becomes 1 and is tampered with, 9 becomes 10 and is removed. With 120
  // files that is 14 damaged ones, alternating.
  int position = 0;
  for (const auto& [path, digest] : record["file_hashes"].items()) {
    if (position++ % 9 != 0) continue;
    if (position % 2 == 0) {
      fs::remove(files / path);
      expected.push_back("1.0.0: missing " + path);
    } else {
      test::tamperWith(files / path, "tampered");
      expected.push_back("1.0.0: hash mismatch " + path);
    }
  }
  // verify without --repair changes nothing, so the same damage serves both runs, and both must
  // give the same list.
  for (const int cpus : {1, 2}) {
    SCOPED_TRACE(std::to_string(cpus) + " processors");
    const CliResult result = test::runCli(home.path(), home.path(), {"--json", "verify", "Demo"}, "", std::nullopt, cpus);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(parseJson(result.out)["problems"].get<std::vector<std::string>>(), expected);
  }
}

}  // namespace
}  // namespace kivo
