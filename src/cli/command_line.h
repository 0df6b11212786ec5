#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {
class Vault;
}  // namespace kivo

namespace kivo::cli {

class Terminal;
struct Invocation;

// Wrong use of the command line (unknown command or option, a missing or
// surplus argument, a malformed value). The tool exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure of a command that knows how to get past it: reported like any
// failure (exit status 1, the command's failure prefix and what()), followed
// by `advice` on a line of its own.
class AdvisedFailure : public std::runtime_error {
 public:
  AdvisedFailure(const std::string& text, std::string advice)
      : std::runtime_error(text), advice_(std::move(advice)) {}
  const std::string& advice() const { return advice_; }

 private:
  std::string advice_;
};

// One option of a command. A flag has no value name.
struct OptionSpec {
  std::string_view name;       // "--message"
  char shortName = 0;          // 'm' for "-m", or 0
  std::string_view valueName;  // "MESSAGE"; empty for a flag
  std::string_view help;
  bool required = false;
  bool repeatable = false;
};

// One command of the tool: its arguments ("<project>" required, "[PATH]"
// optional, in order; a last one ending in "..." takes every argument
// left), its options, its one-line summary, the prefix put
// before the text of an operation's failure ("Commit failed: "), the code
// that runs it (returns the exit status), and what a stop signal that
// cancelled it left undone ("nothing was committed").
struct CommandSpec {
  std::string_view name;
  std::vector<std::string_view> arguments;
  std::vector<OptionSpec> options;
  std::string_view summary;
  std::string_view failurePrefix;
  std::function<int(const Invocation&)> run;
  std::string_view notDoneWhenStopped = "nothing was changed";
};

// A parsed command line.
struct Invocation {
  const CommandSpec* command = nullptr;  // null when only global flags were given
  std::vector<std::string> arguments;
  std::map<std::string, std::vector<std::string>, std::less<>> options;
  bool json = false;
  std::optional<std::string> jsonSchemaText;  // --json=N as typed
  int jsonSchema = 1;                         // the schema version chosen (json_output.h)
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> waitSeconds;  // --wait as typed
  std::optional<std::string> vaultDir;     // --vault as typed
  const Terminal* terminal = nullptr;
  Vault* vault = nullptr;  // the vault the command works on, opened before it runs

  bool has(std::string_view option) const { return options.count(option) != 0; }
  // The value of a single-valued option, or nothing when it was not given.
  std::optional<std::string> value(std::string_view option) const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> values(std::string_view option) const;
  // The argument at `index`, or nothing when that optional argument is absent.
  std::optional<std::string> argument(std::size_t index) const;
};

// The status of a command that compares (status, diff): 1 when there are
// differences and --exit-code was given, else 0. (With --exit-code a failure
// exits with 2.)
inline int differencesStatus(const Invocation& call, bool differ) { return differ && call.has("--exit-code") ? 1 : 0; }

// The <project> argument that stands for the project tracking the current
// folder (see lookup.h); the parser puts it in when the project is left out.
inline constexpr std::string_view kCurrentFolderProject = ".";

// The flags every command takes (--json[=SCHEMA], -q/--quiet, --wait SECONDS,
// --vault DIR, -h/--help, --version), for the parser, the manual page and the
// shell completions.
const std::vector<OptionSpec>& globalOptions();

// Reads `args` (without the program name) against `commands`. Global flags
// may stand anywhere, except that after the command name an option of the
// command with the same name wins ("create DIR --version 1.9.9" sets the
// first version); "--name=value", attached short options ("-mfoo" is
// "-m foo", "-yq" is "-y -q") and "--" (end of options) are understood.
// "help [COMMAND]" is "[COMMAND] --help". A command whose first argument is
// <project> and that is given fewer arguments than it needs gets "." (the
// current folder's project) as that first argument; with as many or more,
// the first is the project. With --help nothing else is checked. Fails with
// UsageError, whose text for a mistyped command or option ends in a line
// "Did you mean '…'?" when a known name is close.
Invocation parseCommandLine(const std::vector<std::string>& args, const std::vector<CommandSpec>& commands);

// "Usage: kivo-cli commit <project> -m MESSAGE [--bump …]…" with the summary and
// every option's help.
std::string commandHelp(const CommandSpec& command);
// The tool's usage with the list of commands.
std::string toolHelp(const std::vector<CommandSpec>& commands);

}  // namespace kivo::cli
