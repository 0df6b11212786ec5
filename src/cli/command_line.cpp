#include "cli/command_line.h"

#include <algorithm>
#include <sstream>

#include "core/support/json.h"

namespace kivo::cli {

namespace {

constexpr std::string_view kJson = "--json";
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";
constexpr std::string_view kWait = "--wait";
constexpr std::string_view kVault = "--vault";

bool isRequired(std::string_view argument) { return argument.starts_with('<'); }
// "<path>..." takes every argument that follows.
bool isRepeated(std::string_view argument) { return argument.ends_with("..."); }

const OptionSpec* findOption(const CommandSpec& command, std::string_view token) {
  for (const OptionSpec& option : command.options) {
    if (token == option.name) return &option;
    if (option.shortName != 0 && token.size() == 2 && token[0] == '-' && token[1] == option.shortName) {
      return &option;
    }
  }
  return nullptr;
}

std::string optionUsage(const OptionSpec& option) {
  std::string text(option.shortName != 0 ? std::string("-") + option.shortName : std::string(option.name));
  if (!option.valueName.empty()) text += " " + std::string(option.valueName);
  if (!option.required) text = "[" + text + "]";
  if (option.repeatable) text += "...";
  return text;
}

}  // namespace

const std::vector<OptionSpec>& globalOptions() {
  static const std::vector<OptionSpec> options{
      {kJson, 0, "", "machine-readable output"},
      {kWait, 0, "SECONDS", "how long to wait for another Kivo operation on the same project or vault (default 30)"},
      {kVault, 0, "DIR", "the vault to use (default $KIVO_VAULT, else ~/.kivo/ProjectVault)"},
      {kHelp, 0, "", "show the help of the tool or of the command"},
      {kVersion, 0, "", "show the version"},
  };
  return options;
}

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
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& token = args[i];
    const bool looksLikeOption = !optionsEnded && token.size() > 1 && token[0] == '-';
    if (!looksLikeOption) {
      if (invocation.command != nullptr) {
        invocation.arguments.push_back(token);
        continue;
      }
      const auto found = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandSpec& c) { return c.name == token; });
      if (found == commands.end()) {
        if (invocation.help) return invocation;  // help for an unknown word: the tool's help
        throw UsageError("unknown command '" + token + "'");
      }
      invocation.command = &*found;
      continue;
    }
    if (token == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = token.starts_with("--") ? token.find('=') : std::string::npos;
    const std::string_view name = std::string_view(token).substr(0, equals);
    // Once the command is named, its own options come first: a global flag of
    // the same name counts only before the command name.
    const OptionSpec* option = invocation.command ? findOption(*invocation.command, name) : nullptr;
    if (option == nullptr && (name == kJson || name == kHelp || name == kVersion)) {
      if (equals != std::string::npos) throw UsageError(std::string(name) + " takes no value");
      (name == kJson ? invocation.json : name == kHelp ? invocation.help : invocation.version) = true;
      continue;
    }
    if (option == nullptr && (name == kWait || name == kVault)) {
      const bool wait = name == kWait;
      std::optional<std::string>& value = wait ? invocation.waitSeconds : invocation.vaultDir;
      if (equals != std::string::npos) {
        value = token.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        throw UsageError(wait ? "--wait needs a value (SECONDS)" : "--vault needs a value (DIR)");
      }
      if (!wait && value->empty()) throw UsageError("--vault needs a folder");
      continue;
    }
    if (option == nullptr) {
      if (invocation.help) continue;
      throw UsageError("unknown option '" + std::string(name) + "'" +
                       (invocation.command ? " for " + std::string(invocation.command->name) : ""));
    }
    std::vector<std::string>& values = invocation.options[std::string(option->name)];
    if (!values.empty() && !option->repeatable) {
      throw UsageError(std::string(option->name) + " given more than once");
    }
    if (option->valueName.empty()) {
      if (equals != std::string::npos) throw UsageError(std::string(option->name) + " takes no value");
      values.emplace_back();
    } else if (equals != std::string::npos) {
      values.push_back(token.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      values.push_back(args[++i]);
    } else if (!invocation.help) {
      throw UsageError(std::string(option->name) + " needs a value (" + std::string(option->valueName) + ")");
    }
  }
  if (invocation.help || invocation.version || invocation.command == nullptr) return invocation;

  const CommandSpec& command = *invocation.command;
  const std::size_t required =
      static_cast<std::size_t>(std::count_if(command.arguments.begin(), command.arguments.end(), isRequired));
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
      std::string left = option.shortName != 0 ? std::string("-") + option.shortName + ", " : "    ";
      left += std::string(option.name);
      if (!option.valueName.empty()) left += " " + std::string(option.valueName);
      out << "  " << left << std::string(left.size() < 28 ? 28 - left.size() : 1, ' ') << option.help << "\n";
    }
  }
  out << "\nGlobal flags: --json (machine-readable output), --wait SECONDS (how long to wait for another Kivo\n"
         "operation on the same project or vault; default 30), --vault DIR (the vault to use; default\n"
         "$KIVO_VAULT, else ~/.kivo/ProjectVault), --help, --version\n";
  return out.str();
}

std::string toolHelp(const std::vector<CommandSpec>& commands) {
  std::ostringstream out;
  out << "Usage: kivo-cli [--json] [--wait SECONDS] [--vault DIR] <command> [arguments]\n"
         "       kivo-cli <command> --help | --version\n\n"
         "Kivo keeps immutable, versioned snapshots of your project folders.\n"
         "<project> is a project id, a unique id prefix of at least 4 characters, or a project's exact name.\n\n"
         "Commands:\n";
  for (const CommandSpec& command : commands) {
    const std::string name(command.name);
    out << "  " << name << std::string(name.size() < 15 ? 15 - name.size() : 1, ' ') << command.summary << "\n";
  }
  out << "\nThe vault is the folder given by --vault DIR, else by the environment variable KIVO_VAULT, else\n"
         "~/.kivo/ProjectVault (the desktop app's).\n"
         "\nExit status: 0 success, 1 failure, 2 wrong usage.\n";
  return out.str();
}

}  // namespace kivo::cli
