// The conventions kivo-cli shares with git and restic: help, suggestions
// for slips, plain and quiet output, the project of the current folder,
// attached short options, --exit-code, the JSON schema versions and errors
// that name their subject.

#ifndef _WIN32
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;
using test::lines;

// Puts the arguments on one line, each followed by a space, to label a failed check with the
// command it ran.
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + " ";
  return text;
}

class CliConventionsTest : public test::CliTest {
 protected:
  // Runs the tool from `directory`, which decides what "." and relative paths mean, with the
  // fixture's home. The entries of `environment` have the form NAME=value.
  CliResult cliIn(const fs::path& directory, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}) const {
    return test::runCli(home.path(), directory, args, "", std::nullopt, std::nullopt, environment);
  }

#ifndef _WIN32  // a pseudo-terminal (forkpty)
  // What kivo-cli shows when all its streams are a terminal (the terminal
  // turns each line feed into "\r\n").
  std::string onTerminal(const std::vector<std::string>& args, const std::vector<std::string>& environment) const {
    int terminal = -1;
    // forkpty returns in both processes. The child gets 0 and has the new terminal as its input,
    // output and error; the parent gets the child's process id, with the terminal's other end in
    // `terminal`.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
      // The environment is built from nothing, so a NO_COLOR or TERM set where the tests run can't
      // change the result.
      std::vector<std::string> env{"HOME=" + home.path().string(), "LC_ALL=C.UTF-8"};
      env.insert(env.end(), environment.begin(), environment.end());
      // execve takes pointers to non-const characters but leaves the text alone, hence the casts.
      // Each array needs a null pointer at its end.
      std::vector<char*> argv{const_cast<char*>(KIVO_CLI_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      // These pointers lead into the strings of `env`, so the list must be complete by now: a
      // later insertion could move the strings and leave the pointers dangling.
      for (std::string& entry : env) envp.push_back(entry.data());
      envp.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Reads until the child has closed its end, which Linux reports as an error rather than as 0,
    // so both end the loop. Reading comes before waitpid because a child with more output than the
    // terminal buffers would block, and the wait would not end.
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
    ::waitpid(child, nullptr, 0);
    ::close(terminal);
    return shown;
  }
#endif
};

TEST_F(CliConventionsTest, HelpComesFromDashHAndTheHelpCommand) {
  const std::string tool = ok({"--help"});
  const std::string commit = ok({"commit", "--help"});
  // Confirms that this is the help of commit itself; otherwise the comparisons below could pass
  // with the tool's general text on both sides.
  ASSERT_TRUE(commit.starts_with("Usage: kivo-cli commit <project> -m MESSAGE"));
  for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"help"}, {"help", "-h"}}) {
    EXPECT_EQ(ok(args), tool) << joined(args);
  }
  // The command may come before or after the request for help, and the text is the same.
  for (const auto& args : std::vector<std::vector<std::string>>{{"commit", "-h"}, {"help", "commit"}, {"-h", "commit"}}) {
    EXPECT_EQ(ok(args), commit) << joined(args);
  }
  // A misspelt name after help gets the same message and status as one used as a command.
  const CliResult unknown = cli({"help", "comit"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "kivo-cli: unknown command 'comit'\nDid you mean 'commit'?\nTry 'kivo-cli --help'.\n");
  // help explains one command at a time; a second name is wrong usage.
  EXPECT_EQ(cli({"help", "commit", "log"}).status, 2);
}

TEST_F(CliConventionsTest, ASlipOfTheKeyboardGetsASuggestion) {
  createDemo();
  // The cases cover a missing letter (lg), swapped letters (stauts) and a bare beginning (notif,
  // eight letters short of notifications). With no name close enough, as for frobnicate, the "Did
  // you mean" line is left out. The last line points to the command's own help once the command is
  // known, even when the wrong option stands before it, as in "--jsn projects".
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"comit", "Demo"}, "kivo-cli: unknown command 'comit'\nDid you mean 'commit'?\nTry 'kivo-cli --help'.\n"},
      {{"stauts"}, "kivo-cli: unknown command 'stauts'\nDid you mean 'status'?\nTry 'kivo-cli --help'.\n"},
      {{"notif"}, "kivo-cli: unknown command 'notif'\nDid you mean 'notifications'?\nTry 'kivo-cli --help'.\n"},
      {{"lg"}, "kivo-cli: unknown command 'lg'\nDid you mean 'log'?\nTry 'kivo-cli --help'.\n"},
      {{"goal-ad"}, "kivo-cli: unknown command 'goal-ad'\nDid you mean 'goal-add'?\nTry 'kivo-cli --help'.\n"},
      {{"frobnicate"}, "kivo-cli: unknown command 'frobnicate'\nTry 'kivo-cli --help'.\n"},
      {{"commit", "Demo", "--mesage", "x"},
       "kivo-cli: unknown option '--mesage' for commit\nDid you mean '--message'?\nTry 'kivo-cli commit --help'.\n"},
      {{"status", "Demo", "--quite"},
       "kivo-cli: unknown option '--quite' for status\nDid you mean '--quiet'?\nTry 'kivo-cli status --help'.\n"},
      {{"--jsn", "projects"},
       "kivo-cli: unknown option '--jsn'\nDid you mean '--json'?\nTry 'kivo-cli projects --help'.\n"},
      {{"status", "Demo", "--frobnicate"},
       "kivo-cli: unknown option '--frobnicate' for status\nTry 'kivo-cli status --help'.\n"},
  };
  for (const auto& c : cases) {
    const CliResult result = cli(c.args);
    EXPECT_EQ(result.status, 2) << joined(c.args);
    EXPECT_EQ(result.err, c.err) << joined(c.args);
  }
}

#ifndef _WIN32  // on a pseudo-terminal (forkpty); the console is Windows' to show
TEST_F(CliConventionsTest, ColoursAndTheProgressLineOnlyWhereWanted) {
  write("a.txt", "one\n");
  createDemo();
  write("a.txt", "two\n");
  const std::vector<std::string> diff{"diff", "Demo", "1.0.0", "working", "a.txt"};
  const std::vector<std::string> commit{"commit", "Demo", "-m", "second"};
  // "\033[31m" is the terminal code for red, placed right before the removed line.
  EXPECT_NE(onTerminal(diff, {}).find("\033[31m-one"), std::string::npos);
  EXPECT_NE(onTerminal(diff, {"NO_COLOR="}).find("\033[31m-one"), std::string::npos);  // empty: not set
  const struct {
    const char* label;
    std::vector<std::string> options, environment;
  } plain[] = {
      {"NO_COLOR", {}, {"NO_COLOR=1"}},
      {"TERM=dumb", {}, {"TERM=dumb"}},
  };
  for (const auto& c : plain) {
    SCOPED_TRACE(c.label);
    const std::string shown = onTerminal(diff, c.environment);
    // The two lines must follow each other with nothing but the terminal's line end between them,
    // so a colour code at the start or end of either would show up here.
    EXPECT_NE(shown.find("-one\r\n+two\r\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\033'), std::string::npos) << shown;
  }
  // A commit draws progress on a terminal, and not when told otherwise.
  EXPECT_NE(onTerminal({"goals", "Demo"}, {}).find("0 open"), std::string::npos);
  write("b.txt", "1");
  // "\r\033[K" goes back to the start of the line and erases it, which is how the progress line is
  // redrawn in place.
  EXPECT_NE(onTerminal(commit, {}).find("\r\033[K"), std::string::npos);
  int round = 0;
  for (const auto& environment : std::vector<std::vector<std::string>>{{"NO_COLOR=1"}, {"TERM=dumb"}, {}}) {
    write("b.txt", std::to_string(++round));
    std::vector<std::string> args = commit;
    // The empty environment is the one that showed progress just above, so in that round --quiet
    // alone has to keep it away.
    if (environment.empty()) args.insert(args.begin(), "--quiet");
    const std::string shown = onTerminal(args, environment);
    EXPECT_EQ(shown.find('\033'), std::string::npos) << shown;
    // Looks at each carriage return in turn. One at the very end is handled too: the index then
    // equals the string's size, which reads as a null character and fails the check.
    for (std::size_t at = shown.find('\r'); at != std::string::npos; at = shown.find('\r', at + 1)) {
      EXPECT_EQ(shown[at + 1], '\n') << shown;  // no redraw, only the terminal's line ends
    }
  }
}
#endif

// --quiet keeps errors and what a reading command finds; it drops
// progress, confirmations and "nothing here" lines.
TEST_F(CliConventionsTest, QuietKeepsTheDataAndTheErrors) {
  write("a.txt", "one");
  const std::string id = createDemo();
  // `out` is a marker rather than the expected text: empty means that nothing may be printed,
  // while LOG and HISTORY stand for exactly one line of whatever content.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"status", "Demo"}, ""},
      {{"log", "Demo"}, "LOG"},
      {{"verify", "Demo"}, ""},
      {{"history", "Demo", "--limit", "1"}, "HISTORY"},
      {{"goal-add", "Demo", "--title", "Ship"}, ""},
      {{"backups", "Demo"}, ""},
      {{"diff", "Demo", "1.0.0", "working"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The option goes before the command here, and after it in the checks further down; both
    // places work.
    args.insert(args.begin(), "-q");
    const CliResult result = cli(args);
    EXPECT_EQ(result.status, 0) << joined(args) << result.err;
    EXPECT_EQ(result.err, "") << joined(args);
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "") << joined(args);
    } else {
      EXPECT_EQ(lines(result.out).size(), 1u) << joined(args) << result.out;
    }
  }
  write("b.txt", "new");
  EXPECT_EQ(ok({"status", "Demo", "--quiet"}), "A b.txt\n");
  // Short options can share one dash: q takes no value, so m follows it and takes the next
  // argument as the message.
  EXPECT_EQ(ok({"commit", "Demo", "-qm", "second"}), "");
  // The silent commit did happen: the first version and this one make 2.
  EXPECT_EQ(okJson({"log", "Demo"}).size(), 2u);
  EXPECT_EQ(ok({"-q", "--json", "status", "Demo"}), ok({"--json", "status", "Demo"}));  // JSON is data
  // The command fails after its arguments were accepted, so the message goes to the error stream
  // despite -q.
  const CliResult failed = cli({"-q", "diff", "Demo", "1.0.0", "9.9.9"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "kivo-cli: Version 9.9.9 does not exist.\n");
  // Takes a stored file out of the version's folder, so that verify has damage to find. Its report
  // goes to standard output, where -q must let it through.
  fs::remove(projectDir(id) / "versions/1.0.0/files/a.txt");
  const CliResult damaged = cli({"-q", "verify", "Demo"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.out.find("a.txt"), std::string::npos);
}

TEST_F(CliConventionsTest, TheCurrentFoldersProjectIsTheDefault) {
  write("a.txt", "one");
  write("sub/deeper/b.txt", "b");
  const std::string id = createDemo();
  write("a.txt", "two");
  // A second way into the project's folder, to check that a project is also found when the current
  // folder was reached through a link.
  fs::create_directory_symlink(work.path(), home / "link");
  // `out` lists just the first lines expected; what follows them is not compared. In the diff case
  // run from sub, a.txt still means the file at the project's root: the current folder picks the
  // project, but paths are not relative to it.
  const struct {
    fs::path directory;
    std::vector<std::string> args;
    std::vector<std::string> out;
  } cases[] = {
      {work.path(), {"status"}, {"M a.txt"}},
      {work.path(), {"status", "."}, {"M a.txt"}},
      {work / "sub/deeper", {"status"}, {"M a.txt"}},
      {home / "link/sub", {"status", "."}, {"M a.txt"}},
      {work / "sub", {"diff", "1.0.0", "working"}, {"M a.txt"}},
      {work / "sub", {"diff", ".", "1.0.0", "working", "a.txt", "-U0"},
       {"--- v1.0.0/a.txt", "+++ working/a.txt", "@@ -1 +1 @@", "-one", "\\ No newline at end of file", "+two",
        "\\ No newline at end of file"}},
      {work / "sub", {"find", "b.txt"}, {"sub/deeper/b.txt"}},
      {work.path(), {"show", "Demo"}, {"Demo"}},  // a named project is still that one
  };
  for (const auto& c : cases) {
    const CliResult result = cliIn(c.directory, c.args);
    EXPECT_EQ(result.status, 0) << joined(c.args) << result.err;
    const std::vector<std::string> shown = lines(result.out);
    // Cuts the output to the number of lines expected. The min keeps the range inside `shown` when
    // there are fewer, and the comparison then fails on the differing lengths.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::min(shown.size(), c.out.size())), c.out)
        << c.directory << ": " << joined(c.args);
  }
  // Compares the id as well, which is firmer proof than a name that the right project was found.
  EXPECT_EQ(parseJson(cliIn(work / "sub", {"--json", "show"}).out)["id"], id);
  EXPECT_EQ(parseJson(cliIn(work.path(), {"--json", "du"}).out)["files"], parseJson(ok({"--json", "du", "Demo"}))["files"]);

  // A restore with one path leaves the project out; with two, "." says it.
  EXPECT_EQ(cliIn(work.path(), {"restore", "1.0.0", "a.txt"}).status, 0);
  write("a.txt", "two");
  write("sub/deeper/b.txt", "changed");
  // sub is a folder, so restoring it must bring back sub/deeper/b.txt two levels down.
  EXPECT_EQ(cliIn(work.path(), {"restore", ".", "1.0.0", "a.txt", "sub"}).status, 0);
  EXPECT_EQ(read("a.txt"), "one");
  EXPECT_EQ(read("sub/deeper/b.txt"), "b");

  // A folder no project tracks, beside the project's (its name begins the same).
  const fs::path beside = work.path().string() + "2";
  // If folders were matched by the beginning of their text, this one would pass for a part of
  // Demo's. The match has to go by whole path components.
  fs::create_directory(beside);
  for (const auto& args : std::vector<std::vector<std::string>>{{"status"}, {"status", "."}, {"du"}}) {
    const CliResult result = cliIn(beside, args);
    EXPECT_EQ(result.status, 1) << joined(args);
    EXPECT_EQ(result.err, "kivo-cli: No project tracks " + beside.string() + " or a folder that holds it.\n");
  }
  // The folder lies beside the temporary one and not in it, so it is removed here by hand.
  fs::remove(beside);
}

// Covers a value written directly after its short option, several short options behind one dash,
// and the message for an unknown one.
TEST_F(CliConventionsTest, ShortOptionsTakeTheirValueAttached) {
  // The change falls in the middle of seven lines, so the number of context lines shows in the
  // length of the diff.
  write("a.txt", "1\n2\n3\n4\n5\n6\n7\n");
  createDemo();
  write("a.txt", "1\n2\n3\nfour\n5\n6\n7\n");
  EXPECT_EQ(ok({"diff", "Demo", "1.0.0", "working", "a.txt", "-U1"}),
            ok({"diff", "Demo", "1.0.0", "working", "a.txt", "-U", "1"}));
  // Two file headers, the hunk header, "3" as context, the removed 4, the added four and "5" as
  // context make 7 lines.
  EXPECT_EQ(lines(ok({"diff", "Demo", "1.0.0", "working", "a.txt", "-U1"})).size(), 7u);
  // All that follows the m in the same argument is the message, spaces included.
  EXPECT_EQ(okJson({"commit", "Demo", "-mfoo bar"})["message"], "foo bar");
  write("a.txt", "again");
  // The attached value may itself start with a dash: "-m-x" is the message "-x", not an option x.
  EXPECT_EQ(okJson({"commit", "Demo", "-m-x"})["message"], "-x");
  // Three versions exist by now: the first, "foo bar" and "-x". Keeping 1 leaves the single entry
  // that log shows next.
  EXPECT_EQ(ok({"prune", "Demo", "--keep", "1", "-yq"}), "");
  EXPECT_EQ(okJson({"log", "Demo"}).size(), 1u);
  // The message names just the letter: what follows an unknown short option is not quoted as part
  // of it.
  const CliResult unknown = cli({"commit", "Demo", "-Zfoo"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.starts_with("kivo-cli: unknown option '-Z' for commit\n")) << unknown.err;
}

// With --exit-code the status says whether there are differences, as
// diff(1)'s does: 0 none, 1 some, 2 trouble (wrong usage or a failure).
TEST_F(CliConventionsTest, ExitCodeSaysWhetherThereAreDifferences) {
  write("a.txt", "one");
  write("same.txt", "same");
  createDemo();
  // `before` runs while the folder still equals 1.0.0, `after` once a.txt differs. For a single
  // file just that file counts, so same.txt gives 0 even then. A missing version gives 1 without
  // the option but 2 with it, because 1 then has to mean differences. The option takes no value,
  // so "=yes" is wrong usage.
  const struct {
    std::vector<std::string> args;
    int status;
  } before[] = {
      {{"status", "Demo", "--exit-code"}, 0},
      {{"diff", "Demo", "1.0.0", "working", "--exit-code"}, 0},
      {{"diff", "Demo", "1.0.0", "working", "a.txt", "--exit-code"}, 0},
  }, after[] = {
      {{"status", "Demo", "--exit-code"}, 1},
      {{"--json", "status", "Demo", "--exit-code"}, 1},
      {{"status", "Demo"}, 0},
      {{"diff", "Demo", "1.0.0", "working", "--exit-code"}, 1},
      {{"diff", "Demo", "1.0.0", "working", "--all", "--exit-code"}, 1},
      {{"diff", "Demo", "1.0.0", "working", "a.txt", "--exit-code"}, 1},
      {{"diff", "Demo", "1.0.0", "working", "same.txt", "--exit-code"}, 0},
      {{"diff", "Demo", "1.0.0", "working"}, 0},
      {{"diff", "Demo", "1.0.0", "9.9.9", "--exit-code"}, 2},
      {{"diff", "Demo", "1.0.0", "9.9.9"}, 1},
      {{"status", "Nobody", "--exit-code"}, 2},
      {{"status", "Demo", "--exit-code=yes"}, 2},
  };
  for (const auto& c : before) EXPECT_EQ(cli(c.args).status, c.status) << joined(c.args);
  write("a.txt", "two");
  // These commands just compare or fail, so no case changes the folder for the next one.
  for (const auto& c : after) EXPECT_EQ(cli(c.args).status, c.status) << joined(c.args);
}

// Schema 1 is the JSON as it always was; schema 2 holds the same content in
// an object that starts with its version.
TEST_F(CliConventionsTest, EveryJsonOutputCanNameItsSchema) {
  write("a.txt", "one");
  createDemo();
  // Gives the goals case an entry, so that it compares more than two empty lists.
  ok({"goal-add", "Demo", "--title", "Ship"});
  // A command whose schema 1 output is a bare list needs a key to hold that list in schema 2;
  // listKey is that key.
  const struct {
    std::vector<std::string> args;
    std::string listKey;  // empty for an object
  } cases[] = {
      {{"projects"}, "projects"},   {{"log", "Demo"}, "versions"},   {{"history", "Demo"}, "entries"},
      {{"goals", "Demo"}, "goals"}, {{"notifications"}, "notifications"}, {{"find", "Demo", "*.txt"}, "paths"},
      {{"backups", "Demo"}, "backups"}, {{"show", "Demo"}, ""}, {{"status", "Demo"}, ""},
      {{"diff", "Demo", "1.0.0", "working"}, ""}, {{"du", "--all"}, ""}, {{"notes", "Demo"}, ""},
      {{"verify", "Demo"}, ""}, {{"prune", "Demo", "--keep", "1", "--dry-run"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const Json first = okJson(c.args);
    std::vector<std::string> args = c.args;
    // The option with its value goes first, where args.front() below can swap the 2 for a 1.
    args.insert(args.begin(), "--json=2");
    const Json second = parseJson(ok(args));
    ASSERT_TRUE(second.is_object());
    // The version must be the first key, so a reader meets it before the content. The check relies
    // on Json keeping keys in the order they were read: sorted by name, "entries" would come
    // first.
    EXPECT_EQ(second.begin().key(), "schema_version");
    EXPECT_EQ(second["schema_version"], 2);
    EXPECT_EQ(first.is_array(), !c.listKey.empty());
    Json content = second;
    content.erase("schema_version");
    // An object needs just its version removed to equal schema 1; a list is compared through its
    // key.
    EXPECT_EQ(c.listKey.empty() ? content : content[c.listKey], first);
    // Asking for schema 1 by number must give the same as --json without one.
    args.front() = "--json=1";
    EXPECT_EQ(parseJson(ok(args)), first);
  }

  // Runs the tool with KIVO_JSON_SCHEMA set, which chooses the schema when --json names none.
  const auto withSchema = [&](const std::string& schema, std::vector<std::string> args) {
    return test::runCli(home.path(), home.path(), args, "", std::nullopt, std::nullopt, {"KIVO_JSON_SCHEMA=" + schema});
  };
  EXPECT_TRUE(parseJson(withSchema("2", {"--json", "projects"}).out).contains("projects"));
  EXPECT_TRUE(parseJson(withSchema("2", {"--json=1", "projects"}).out).is_array());  // the option wins
  // An empty variable counts as not set, so the output is the plain list of schema 1.
  EXPECT_TRUE(parseJson(withSchema("", {"--json", "projects"}).out).is_array());
  // Gives the commit below something to record; otherwise the log could stay at one version for
  // lack of changes rather than because the commit was refused.
  write("a.txt", "two");
  for (const auto& wrong : {withSchema("3", {"--json", "commit", "Demo", "-m", "x"}), cli({"--json=two", "projects"})}) {
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("takes a schema version, 1 or 2"), std::string::npos) << wrong.err;
  }
  EXPECT_EQ(okJson({"log", "Demo"}).size(), 1u);  // the refused commit wrote nothing
}

// A failure names the folder, archive or project it concerns, before the
// engine's own text, unless that text names it already.
TEST_F(CliConventionsTest, ErrorsNameTheirSubject) {
  write("a.txt", "one");
  const std::string id = createDemo();
  test::writeFile(home / "file.txt", "x");
  const std::string missing = (home / "missing").string();
  // Folders and archives are named by their full, tidied path: "missing/../missing" comes out as
  // the path of missing under home. The last message gets no prefix, since its own text already
  // names Nobody.
  const struct {
    fs::path directory;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {home.path(), {"create", missing}, "kivo-cli: " + missing + ": Exception: Selected path does not exist.\n"},
      {home.path(), {"create", "missing/../missing"}, "kivo-cli: " + missing + ": Exception: Selected path does not exist.\n"},
      {home.path(), {"create", "file.txt"},
       "kivo-cli: " + (home / "file.txt").string() + ": Exception: Selected path is not a folder.\n"},
      {home.path(), {"create", work.path().string()},
       "kivo-cli: " + work.path().string() + ": Exception: A Kivo project already tracks this folder.\n"},
      {home.path(), {"import", "file.txt"},
       "kivo-cli: " + (home / "file.txt").string() + ": Import failed: Exception: Only zip archives (.zip) can be "
       "imported: file.txt\n"},
      {home.path(), {"show", "Nobody"}, "kivo-cli: No project matches \"Nobody\".\n"},
  };
  for (const auto& c : cases) {
    const CliResult result = cliIn(c.directory, c.args);
    EXPECT_EQ(result.status, 1) << joined(c.args);
    EXPECT_EQ(result.err, c.err) << joined(c.args);
  }
  // A failure of the current folder's project names the folder; one of a
  // named project names it as it was named.
  write("a.txt", "two");
  // Without its meta.json the current version can't be used, so the commit that follows has to
  // fail.
  fs::remove(projectDir(id) / "versions/1.0.0/meta.json");
  const std::string unavailable =
      ": Commit failed: Bad state: The current snapshot is unavailable. Run an integrity check before committing.\n";
  EXPECT_EQ(cliIn(work.path(), {"commit", "-m", "x"}).err, "kivo-cli: " + work.path().string() + unavailable);
  // The start of an id is enough to name a project, and the error repeats those 8 characters as
  // typed rather than the full id or the name.
  EXPECT_EQ(cli({"commit", id.substr(0, 8), "-m", "x"}).err, "kivo-cli: " + id.substr(0, 8) + unavailable);
}

// docs/json.md documents the JSON of every command the tool has.
TEST_F(CliConventionsTest, TheJsonDocumentCoversEveryCommand) {
  // Reads the document from the source tree and takes the command names from the tool's own help,
  // so a new command without a section makes the test fail.
  const std::string document = test::readText(fs::path(KIVO_SOURCE_DIR) / "docs/json.md");
  const std::vector<std::string> help = lines(ok({"--help"}));
  auto line = std::find(help.begin(), help.end(), "Commands:");
  ASSERT_NE(line, help.end());
  std::size_t commands = 0;
  // The list ends at the first line without the two-space indent. The counter shows afterwards
  // that the loop really found commands.
  for (++line; line != help.end() && line->starts_with("  "); ++line, ++commands) {
    // Takes the word after the indent. For "  commit <project>" the next space is at 8, so 6
    // characters from position 2 give "commit". A line with no further space yields its whole
    // rest.
    const std::string name = line->substr(2, line->find(' ', 2) - 2);
    // The line end belongs to the search: without it a longer heading such as goal-add would also
    // satisfy a name that it merely starts with.
    EXPECT_NE(document.find("### " + name + "\n"), std::string::npos) << name;
  }
  // If the layout of the help changed, the loop could end at once and check nothing; this count
  // makes that a failure.
  EXPECT_GT(commands, 20u);
}

}  // namespace
}  // namespace kivo
