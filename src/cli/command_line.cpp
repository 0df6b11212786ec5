/*
 * Turns the words of a command line into an Invocation, checked against the table of command
 * specs, and builds the help texts from the same specs. Words are read left to right: the first
 * that is not an option picks the command, later ones become its arguments, and options are looked
 * up in the command's own list before the global one. Counts and required options are checked only
 * after the last word, and not at all when help or the version is asked for. Wrong usage leaves as
 * a UsageError. The result points into the command table it was given, so that table must outlive
 * it.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <sstream>

#include "cli/suggestions.h"

#include "core/support/json.h"

namespace kivo::cli {

namespace {

constexpr std::string_view kJson = "--json";
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";
constexpr std::string_view kWait = "--wait";
constexpr std::string_view kVault = "--vault";
constexpr std::string_view kQuiet = "--quiet";
constexpr std::string_view kHelpCommand = "help";
constexpr std::string_view kProjectArgument = "<project>";

bool isRequired(std::string_view argument) { return argument.starts_with('<'); }
// "<path>..." takes every argument that follows.
bool isRepeated(std::string_view argument) { return argument.ends_with("..."); }

// Expects the bare option, with any "=value" or attached text already cut off. The short form
// matches only a two-character token such as "-q". The result points into `options`, so that list
// must stay alive and unchanged while it is used.
const OptionSpec* findOption(const std::vector<OptionSpec>& options, std::string_view token) {
  for (const OptionSpec& option : options) {
    if (token == option.name) return &option;
    if (option.shortName != 0 && token.size() == 2 && token[0] == '-' && token[1] == option.shortName) {
      return &option;
    }
  }
  return nullptr;
}

const OptionSpec* findOption(const CommandSpec& command, std::string_view token) {
  return findOption(command.options, token);
}

const CommandSpec* findCommand(const std::vector<CommandSpec>& commands, std::string_view name) {
  const auto found =
      std::find_if(commands.begin(), commands.end(), [&](const CommandSpec& c) { return c.name == name; });
  return found == commands.end() ? nullptr : &*found;
}

std::string unknownCommandText(std::string_view name, const std::vector<CommandSpec>& commands) {
  std::vector<std::string_view> names;
  for (const CommandSpec& command : commands) names.push_back(command.name);
  return "unknown command '" + std::string(name) + "'" + didYouMean(name, names);
}

// The options a mistyped one may have meant: the command's and the global
// flags, both by their long names.
std::string unknownOptionText(std::string_view name, const CommandSpec* command) {
  // Before the command is named, only the global flags can be suggested.
  std::vector<std::string_view> names;
  if (command != nullptr) {
    for (const OptionSpec& option : command->options) names.push_back(option.name);
  }
  for (const OptionSpec& option : globalOptions()) names.push_back(option.name);
  return "unknown option '" + std::string(name) + "'" + (command ? " for " + std::string(command->name) : "") +
         didYouMean(name, names);
}

// "help [COMMAND]" is "[COMMAND] --help".
void readHelpCommand(Invocation& invocation, const std::vector<CommandSpec>& commands) {
  if (invocation.arguments.size() > 1) throw UsageError("unexpected argument '" + invocation.arguments[1] + "'");
  invocation.help = true;
  // The command is "help" itself at this point. Clearing it makes a plain "help" show the tool's
  // help, while "help diff" replaces it with the command found for "diff".
  invocation.command = nullptr;
  if (invocation.arguments.empty()) return;
  invocation.command = findCommand(commands, invocation.arguments.front());
  if (invocation.command == nullptr) throw UsageError(unknownCommandText(invocation.arguments.front(), commands));
  invocation.arguments.clear();
}

// Prefers the short name and puts the dots outside the brackets: an optional, repeatable option
// with short name 'x' and value V gives "[-x V]...", a required single one "-x V".
std::string optionUsage(const OptionSpec& option) {
  std::string text(option.shortName != 0 ? std::string("-") + option.shortName : std::string(option.name));
  if (!option.valueName.empty()) text += " " + std::string(option.valueName);
  if (!option.required) text = "[" + text + "]";
  if (option.repeatable) text += "...";
  return text;
}

}  // namespace

const std::vector<OptionSpec>& globalOptions() {
  // An empty value name marks a flag; parseCommandLine branches on it. Being static, the list
  // keeps the pointers that findOption returns valid.
  static const std::vector<OptionSpec> options{
      {kJson, 0, "", "machine-readable output; --json=2 puts every output in an object that names its schema version"},
      {kQuiet, 'q', "", "no progress and no informational lines: only errors, warnings and the command's data"},
      {kWait, 0, "SECONDS", "how long to wait for another Kivo operation on the same project or vault (default 30)"},
      {kVault, 0, "DIR", "the vault to use (default $KIVO_VAULT, else ~/.kivo/ProjectVault)"},
      {kHelp, 'h', "", "show the help of the tool or of the command"},
      {kVersion, 0, "", "show the version"},
  };
  return options;
}

// The last value given wins. A flag that was given yields an empty string, not nullopt, because
// the parser stores one empty value for it.
std::optional<std::string> Invocation::value(std::string_view option) const {
  const auto it = options.find(option);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> Invocation::values(std::string_view option) const {
  const auto it = options.find(option);
  return it == options.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> Invocation::argument(std::size_t index) const {
  if (index >= arguments.size()) return std::nullopt;
  return arguments[index];
}

Invocation parseCommandLine(const std::vector<std::string>& args, const std::vector<CommandSpec>& commands) {
  Invocation invocation;
  // Attached short options ("-mfoo", "-yq") are split as they are met, so
  // the list grows while it is read.
  std::vector<std::string> tokens = args;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // This must be a copy: inserting into `tokens` below may move its strings, and `name` is a
    // view into this one.
    const std::string token = tokens[i];
    // A lone "-" is an ordinary argument, and so is everything after "--", including a second
    // "--".
    const bool looksLikeOption = !optionsEnded && token.size() > 1 && token[0] == '-';
    if (!looksLikeOption) {
      if (invocation.command != nullptr) {
        invocation.arguments.push_back(token);
        continue;
      }
      const CommandSpec* found = findCommand(commands, token);
      if (found == nullptr) {
        if (invocation.help) return invocation;  // help for an unknown word: the tool's help
        throw UsageError(unknownCommandText(token, commands));
      }
      invocation.command = found;
      continue;
    }
    if (token == "--") {
      optionsEnded = true;
      continue;
    }
    // Only long options are split at '='. "--json=2" gives the name "--json" and "-mfoo" gives
    // "-m"; in "-m=foo" the '=' stays part of the value.
    const bool attachedShort = !token.starts_with("--") && token.size() > 2;
    const std::size_t equals = token.starts_with("--") ? token.find('=') : std::string::npos;
    const std::string_view name = std::string_view(token).substr(0, attachedShort ? 2 : equals);
    // Once the command is named, its own options come first: a global flag of
    // the same name counts only before the command name.
    const OptionSpec* option = invocation.command ? findOption(*invocation.command, name) : nullptr;
    const OptionSpec* global = option == nullptr ? findOption(globalOptions(), name) : nullptr;
    const OptionSpec* known = option != nullptr ? option : global;
    // For "-yq" with a flag 'y', "-q" is inserted behind, this token becomes "-y" and is read
    // again. For "-U1" the "1" is inserted as the next token, and the value reading further down
    // picks it up.
    if (attachedShort && known != nullptr) {
      // "-U1" is "-U 1"; "-yq" is "-y -q".
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    known->valueName.empty() ? "-" + token.substr(2) : token.substr(2));
      if (known->valueName.empty()) {
        tokens[i] = std::string(name);
        // At index 0 this wraps around, which is defined for the unsigned index, and the loop's
        // increment brings it back to 0.
        --i;
        continue;
      }
    }
    // Each global flag other than --json, --help and --quiet is taken for --version below, so a
    // new one needs its own case.
    if (global != nullptr && global->valueName.empty()) {
      if (global->name == kJson) {
        invocation.json = true;
        if (equals != std::string::npos) invocation.jsonSchemaText = token.substr(equals + 1);
        continue;
      }
      if (equals != std::string::npos) throw UsageError(std::string(global->name) + " takes no value");
      (global->name == kHelp ? invocation.help : global->name == kQuiet ? invocation.quiet : invocation.version) = true;
      continue;
    }
    // Only --wait and --vault are left here. A repeated one replaces the earlier value, unlike a
    // command's options, and the next token is taken as the value even when it starts with '-'.
    if (global != nullptr) {
      const bool wait = global->name == kWait;
      std::optional<std::string>& value = wait ? invocation.waitSeconds : invocation.vaultDir;
      if (equals != std::string::npos) {
        value = token.substr(equals + 1);
      } else if (i + 1 < tokens.size()) {
        value = tokens[++i];
      } else {
        throw UsageError(wait ? "--wait needs a value (SECONDS)" : "--vault needs a value (DIR)");
      }
      if (!wait && value->empty()) throw UsageError("--vault needs a folder");
      continue;
    }
    // An unknown option is passed over only when help was asked for before it; in front of --help
    // it is still an error.
    if (option == nullptr) {
      if (invocation.help) continue;
      throw UsageError(unknownOptionText(name, invocation.command));
    }
    // The key is the long name, so the short and long spellings share one list and count together
    // as duplicates.
    std::vector<std::string>& values = invocation.options[std::string(option->name)];
    if (!values.empty() && !option->repeatable) {
      throw UsageError(std::string(option->name) + " given more than once");
    }
    if (option->valueName.empty()) {
      if (equals != std::string::npos) throw UsageError(std::string(option->name) + " takes no value");
      // The empty entry records that the flag was given; without it a second one would not be
      // noticed as a repeat.
      values.emplace_back();
    } else if (equals != std::string::npos) {
      values.push_back(token.substr(equals + 1));
    } else if (i + 1 < tokens.size()) {
      values.push_back(tokens[++i]);
    } else if (!invocation.help) {
      throw UsageError(std::string(option->name) + " needs a value (" + std::string(option->valueName) + ")");
    }
  }
  // This has to come before the return below, since it is what sets `help` for the help command.
  if (invocation.command != nullptr && invocation.command->name == kHelpCommand) readHelpCommand(invocation, commands);
  if (invocation.help || invocation.version || invocation.command == nullptr) return invocation;

  const CommandSpec& command = *invocation.command;
  // Counts the "<...>" placeholders. If it exceeds the number of arguments given, the command
  // declares at least one, so front() is valid in the next check.
  const std::size_t required =
      static_cast<std::size_t>(std::count_if(command.arguments.begin(), command.arguments.end(), isRequired));
  // Fewer arguments than the command needs: the one left out is the
  // project, which is then the current folder's.
  if (invocation.arguments.size() < required && command.arguments.front() == kProjectArgument) {
    invocation.arguments.insert(invocation.arguments.begin(), std::string(kCurrentFolderProject));
  }
  // The project is filled in once at most. For "<project> <version>", one word becomes the
  // version, while no words leave the project filled in and "<version>" reported as missing. The
  // index works because required placeholders are expected before optional ones.
  if (invocation.arguments.size() < required) {
    throw UsageError("missing " + std::string(command.arguments[invocation.arguments.size()]));
  }
  if (invocation.arguments.size() > command.arguments.size() && !isRepeated(command.arguments.back())) {
    throw UsageError("unexpected argument '" + invocation.arguments[command.arguments.size()] + "'");
  }
  for (const OptionSpec& option : command.options) {
    if (option.required && !invocation.has(option.name)) {
      throw UsageError("missing " + std::string(option.name) + " " + std::string(option.valueName));
    }
  }
  return invocation;
}

std::string commandHelp(const CommandSpec& command) {
  std::ostringstream out;
  out << "Usage: kivo-cli " << command.name;
  for (std::string_view argument : command.arguments) out << ' ' << argument;
  for (const OptionSpec& option : command.options) out << ' ' << optionUsage(option);
  out << "\n\n" << command.summary << "\n";
  if (!command.options.empty()) {
    out << "\nOptions:\n";
    for (const OptionSpec& option : command.options) {
      // Four spaces stand in for "-x, " so that the long names line up.
      std::string left = option.shortName != 0 ? std::string("-") + option.shortName + ", " : "    ";
      left += std::string(option.name);
      if (!option.valueName.empty()) left += " " + std::string(option.valueName);
      // Help starts 28 characters after the indent: a left part of 20 gets 8 spaces, and one of 28
      // or more gets a single space.
      out << "  " << left << std::string(left.size() < 28 ? 28 - left.size() : 1, ' ') << option.help << "\n";
    }
  }
  // This text is written out by hand, not built from globalOptions(), so a changed flag or default
  // must be changed in both.
  out << "\nGlobal flags: --json[=2] (machine-readable output), -q/--quiet (no progress or informational lines),\n"
         "--wait SECONDS (how long to wait for another Kivo operation on the same project or vault; default 30),\n"
         "--vault DIR (the vault to use; default $KIVO_VAULT, else ~/.kivo/ProjectVault), -h/--help, --version\n";
  return out.str();
}

std::string toolHelp(const std::vector<CommandSpec>& commands) {
  std::ostringstream out;
  out << "Usage: kivo-cli [--json] [--quiet] [--wait SECONDS] [--vault DIR] <command> [arguments]\n"
         "       kivo-cli help [command] | <command> --help | --version\n\n"
         "Kivo keeps immutable, versioned snapshots of your project folders.\n"
         "<project> is a project id, a unique id prefix of at least 4 characters, a project's exact name, or '.'\n"
         "for the project whose folder holds the current folder; left out when a command is given one\n"
         "argument fewer than it needs, it is '.'.\n\n"
         "Commands:\n";
  for (const CommandSpec& command : commands) {
    const std::string name(command.name);
    // Summaries line up after 15 characters; a longer name still gets one space.
    out << "  " << name << std::string(name.size() < 15 ? 15 - name.size() : 1, ' ') << command.summary << "\n";
  }
  out << "\nThe vault is the folder given by --vault DIR, else by the environment variable KIVO_VAULT, else\n"
         "~/.kivo/ProjectVault (the desktop app's).\n"
         "NO_COLOR (not empty) or TERM=dumb: no colours and no progress line.\n"
         "\nExit status: 0 success, 1 failure, 2 wrong usage. With --exit-code (status, diff): 0 no\n"
         "differences, 1 differences, 2 wrong usage or failure.\n";
  return out.str();
}

}  // namespace kivo::cli
