/*
 * Runs `generate` and checks both of its outputs: a completion script that a real bash sources and
 * calls, and a manual page searched as text. For completion, a table of half-typed command lines
 * goes through a shell helper, and the words that come back must equal the expected ones exactly.
 * The project id and folder name among those words come from the fixture's temporary home and
 * working folder.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

// What a shell command printed on its standard output.
std::string shellOutput(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class CliGenerateTest : public CliTest {
 protected:
  // The words bash's completion offers for the command line `line` (the last
  // word is the one being completed; a trailing space starts a new one).
  std::string bashCompletes(const fs::path& script, const std::string& line) const {
    const std::string tools = fs::path(KIVO_CLI_PATH).parent_path().string();
    // Sets what bash would set when Tab is pressed. `read` drops a trailing space, so an empty
    // word is added for it: "kivo-cli commit Demo --bump " gives four words plus the empty one,
    // and COMP_CWORD becomes 4. All of this sits inside single quotes, so `line` must hold none.
    // The `cd` lets the working folder complete by its bare name.
    return shellOutput("HOME='" + home.path().string() + "' PATH='" + tools + ":/usr/bin:/bin' bash -c '" +
                       "source " + script.string() + "; read -ra COMP_WORDS <<< \"" + line + "\"; " +
                       (line.ends_with(' ') ? "COMP_WORDS+=(\"\"); " : "") +
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); cd " + work.path().parent_path().string() +
                       "; _kivo_cli; echo -n \"${COMPREPLY[*]}\"'");
  }
};

TEST_F(CliGenerateTest, BashCompletionOffersWhatTheParserAccepts) {
  const std::string id = createDemo();
  const fs::path script = home / "kivo-cli.bash";
  ok({"generate", "--bash-completion", script.string()});

  const std::string folder = work.path().filename().string();
  const struct {
    std::string line;
    std::string offered;
  } cases[] = {
      {"kivo-cli com", "commit"},
      {"kivo-cli commit --b", "--bump"},
      {"kivo-cli commit Demo --bump ", "patch minor major"},
      {"kivo-cli --vault x log ", id.substr(0, 8)},
      {"kivo-cli backups Demo ", "list restore delete"},
      {"kivo-cli commit Demo -m ", ""},
      {"kivo-cli import " + folder.substr(0, folder.size() - 1), folder},
      {"kivo-cli du --a", "--all"},
      {"kivo-cli help comm", "commit"},
      {"kivo-cli --qu", "--quiet"},
      {"kivo-cli status --e", "--exit-code"},
  };
  for (const auto& c : cases) EXPECT_EQ(bashCompletes(script, c.line), c.offered) << c.line;
}

TEST_F(CliGenerateTest, ManualPageListsEveryCommandAndEscapesRoff) {
  ok({"generate", "--man", home.path().string()});
  const std::string page = readText(home / "kivo-cli.1");
  // A literal hyphen is written \- in roff, so goal-edit has to appear as goal\-edit here and
  // below.
  EXPECT_TRUE(page.starts_with(".TH KIVO\\-CLI 1 "));
  for (const char* command :
       {"commit <project>", "goal\\-edit <project> <goal\\-id>", "import <archive.zip>", "help [command]"}) {
    // The closing quote is left out of the search, so a heading may go on after the listed words.
    EXPECT_NE(page.find(std::string(".SS \"") + command), std::string::npos) << command;
  }
  EXPECT_NE(page.find("\\fB\\-m\\fR, \\fB\\-\\-message\\fR \\fIMESSAGE\\fR"), std::string::npos);
  for (const char* global : {"\\fB\\-q\\fR, \\fB\\-\\-quiet\\fR", "\\fB\\-h\\fR, \\fB\\-\\-help\\fR", ".B KIVO_JSON_SCHEMA"}) {
    EXPECT_NE(page.find(global), std::string::npos) << global;
  }
  EXPECT_NE(page.find(".B KIVO_VAULT"), std::string::npos);

  const CliResult nothing = cli({"generate"});
  EXPECT_EQ(nothing.status, 2);
  EXPECT_NE(nothing.err.find("nothing to write"), std::string::npos);
}

}  // namespace
}  // namespace kivo::test
