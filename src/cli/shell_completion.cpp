/*
 * Builds the completion scripts for bash, zsh and fish as text from the table of commands.
 * valueKind and argumentKind sort the placeholder of an argument or option value into a few kinds,
 * and small helpers for each shell turn a kind into that shell's syntax. The three builders do not
 * depend on each other and keep no state between calls; each combines globalOptions() with the
 * commands it is given. Projects are not written into the scripts, which call `kivo-cli projects`
 * while completing and so depend on the layout of its output.
 */
#include "cli/shell_completion.h"

#include <sstream>
#include <string_view>

namespace kivo::cli {

namespace {

// What an argument or an option's value completes to, read off its
// placeholder ("<project>", "DIR", "patch|minor|major").
struct ValueKind {
  enum { none, project, directory, file, choices } kind = none;
  std::string words;  // space-separated, for `choices`
};

ValueKind valueKind(std::string_view placeholder) {
  if (placeholder.starts_with('<') || placeholder.starts_with('[')) {
    // Takes what stands between the brackets and drops anything after them. In "<project>" the
    // closing bracket is at index 8, so 7 characters from index 1 give "project".
    placeholder = placeholder.substr(1, placeholder.find_first_of(">]") - 1);
  }
  if (placeholder == "project") return {ValueKind::project, {}};
  if (placeholder == "folder" || placeholder == "DIR") return {ValueKind::directory, {}};
  if (placeholder == "archive.zip" || placeholder == "F" || placeholder == "FILE") return {ValueKind::file, {}};
  // "patch|minor|major" becomes "patch minor major", the form in which the scripts take word
  // lists. A placeholder that fits no case gets the kind `none`.
  if (placeholder.find('|') != std::string_view::npos) {
    std::string words(placeholder);
    for (char& c : words) {
      if (c == '|') c = ' ';
    }
    return {ValueKind::choices, words};
  }
  return {};
}

// An argument's kind: "[command]" (of help) completes to the command names.
ValueKind argumentKind(std::string_view argument, const std::vector<CommandSpec>& commands) {
  // Has to come before valueKind, which would strip the brackets and find no kind for "command".
  if (argument != "[command]") return valueKind(argument);
  ValueKind names{ValueKind::choices, {}};
  for (const CommandSpec& command : commands) names.words += (names.words.empty() ? "" : " ") + std::string(command.name);
  return names;
}

// Both tests read the raw placeholder, so they need it with its brackets and dots still on.
bool isRepeated(std::string_view argument) { return argument.ends_with("..."); }
bool isOptional(std::string_view argument) { return argument.starts_with('['); }

// Long and short spellings side by side, separated by spaces, such as "--message -m --json".
std::string optionWords(const std::vector<OptionSpec>& options) {
  std::string words;
  for (const OptionSpec& option : options) {
    if (!words.empty()) words += ' ';
    words += option.name;
    if (option.shortName != 0) words += std::string(" -") + option.shortName;
  }
  return words;
}

// The names of `options` that take a value, as a bash case pattern.
std::string valueOptionPattern(const std::vector<OptionSpec>& options) {
  std::string pattern;
  for (const OptionSpec& option : options) {
    // Flags are left out because the generated scan skips one more word after each match. An
    // option shared by several commands appears repeatedly in the pattern, which bash accepts.
    if (option.valueName.empty()) continue;
    if (!pattern.empty()) pattern += '|';
    pattern += option.name;
    if (option.shortName != 0) pattern += std::string("|-") + option.shortName;
  }
  return pattern;
}

// Gives a shell command, not a value. Choices are put in double quotes so they reach
// _kivo_cli_reply as one argument; the kind `none` clears COMPREPLY, so nothing is suggested.
std::string bashValue(const ValueKind& value) {
  switch (value.kind) {
    case ValueKind::project: return "_kivo_cli_reply project";
    case ValueKind::directory: return "_kivo_cli_reply directory";
    case ValueKind::file: return "_kivo_cli_reply file";
    case ValueKind::choices: return std::string("_kivo_cli_reply words \"") + value.words + "\"";
    case ValueKind::none: break;
  }
  return "COMPREPLY=()";
}

// `text` inside single quotes in zsh (`inBrackets`: an _arguments
// description, where [ ] and : are special too) or fish.
std::string zshQuoted(std::string_view text, bool inBrackets) {
  std::string out;
  for (const char c : text) {
    if (c == '\'') {
      // A backslash does not escape a quote inside single quotes in zsh, so the string is closed,
      // an escaped quote added and the string opened again: it's becomes it'\''s. The outer quotes
      // are left to the caller.
      out += "'\\''";
    } else {
      if (inBrackets && (c == '[' || c == ']' || c == ':' || c == '\\')) out += '\\';
      out += c;
    }
  }
  return out;
}

std::string fishQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string zshAction(const ValueKind& value) {
  switch (value.kind) {
    case ValueKind::project: return "_kivo_cli_projects";
    case ValueKind::directory: return "_directories";
    case ValueKind::file: return "_files";
    case ValueKind::choices: return std::string("(") + value.words + ")";
    case ValueKind::none: break;
  }
  // For _arguments a single space as the action means that a value is expected but no matches are
  // offered.
  return " ";
}

// One _arguments item for `option`: "(-m --message)"{-m,--message}"[…]:MESSAGE:".
std::string zshOptionItem(const OptionSpec& option) {
  std::string item;
  const std::string description = "[" + zshQuoted(option.help, true) + "]";
  std::string value;
  if (!option.valueName.empty()) {
    value = ":" + zshQuoted(option.valueName, true) + ":" + zshAction(valueKind(option.valueName));
  }
  const std::string repeat = option.repeatable ? "*" : "";
  if (option.shortName != 0) {
    const std::string shortName = std::string("-") + option.shortName;
    // The braces stay outside the quotes so that zsh expands them into two items, one for each
    // spelling. The list in parentheses stops either spelling from being offered once one is used;
    // a repeatable option has * there instead and stays on offer.
    item = (option.repeatable ? "'*'" : "'(" + shortName + " " + std::string(option.name) + ")'") + "{" +
           shortName + "," + std::string(option.name) + "}'" + description + value + "'";
  } else {
    // With one spelling there is nothing to expand, so the whole item fits in one quoted string,
    // such as '--json[help text]'.
    item = "'" + repeat + std::string(option.name) + description + value + "'";
  }
  return item;
}

// The quotes belong to the result, so the condition follows -n as a single word.
std::string fishCondition(const CommandSpec& command) {
  return "'__fish_seen_subcommand_from " + std::string(command.name) + "'";
}

std::string fishOption(const OptionSpec& option, const std::string& condition) {
  std::string line = "complete -c kivo-cli";
  // Global options come with an empty condition and are therefore offered before and after a
  // command alike.
  if (!condition.empty()) line += " -n " + condition;
  if (option.shortName != 0) line += std::string(" -s ") + option.shortName;
  // fish wants the long name without its dashes, so this relies on each option name starting with
  // "--".
  line += " -l " + std::string(option.name.substr(2));
  if (!option.valueName.empty()) {
    const ValueKind value = valueKind(option.valueName);
    // -x demands a value and shuts out file names. Files need -r -F instead, because the script
    // begins by turning file completion off for the whole program.
    if (value.kind == ValueKind::directory) {
      line += " -x -a '(__fish_complete_directories)'";
    } else if (value.kind == ValueKind::file) {
      line += " -r -F";
    } else if (value.kind == ValueKind::choices) {
      line += " -x -a " + fishQuoted(value.words);
    } else {
      line += " -x";
    }
  }
  return line + " -d " + fishQuoted(option.help) + "\n";
}

}  // namespace

std::string bashCompletion(const std::vector<CommandSpec>& commands) {
  // The options of all commands are gathered because the generated scan must step over option
  // values before it knows which command was typed.
  std::vector<OptionSpec> everyOption = globalOptions();
  std::string names;
  for (const CommandSpec& command : commands) {
    everyOption.insert(everyOption.end(), command.options.begin(), command.options.end());
    names += (names.empty() ? "" : " ") + std::string(command.name);
  }
  std::ostringstream out;
  // The scan walks the words before the cursor. In `kivo-cli --vault /x restore demo`, --vault
  // matches the value pattern and /x is skipped, `restore` becomes the command, and `demo` raises
  // position to 1, the index of the argument to complete next. Without the skip, /x would be taken
  // for the command. The word under the cursor is not counted.
  out << "# bash completion for kivo-cli (written by `kivo-cli generate`)\n\n"
         "_kivo_cli_reply() {\n"
         "  case \"$1\" in\n"
         "    project) mapfile -t COMPREPLY < <(compgen -W \"$(kivo-cli projects 2>/dev/null | awk 'NR > 1 { print $1 "
         "}')\" -- \"$cur\") ;;\n"
         "    directory) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\") ;;\n"
         "    file) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\") ;;\n"
         "    words) mapfile -t COMPREPLY < <(compgen -W \"$2\" -- \"$cur\") ;;\n"
         "  esac\n"
         "}\n\n"
         "_kivo_cli() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  local command=\"\" position=0 i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case \"${COMP_WORDS[i]}\" in\n"
         "      "
      << valueOptionPattern(everyOption)
      << ") ((i++)) ;;\n"
         "      -*) ;;\n"
         "      *) if [[ -z $command ]]; then command=\"${COMP_WORDS[i]}\"; else ((position++)); fi ;;\n"
         "    esac\n"
         "  done\n"
         "  case \"$prev\" in\n"
         "    --vault) _kivo_cli_reply directory; return ;;\n"
         "    --wait) return ;;\n"
         "  esac\n"
         "  local globals=\""
      << optionWords(globalOptions())
      << "\"\n"
         "  if [[ -z $command ]]; then\n"
         "    if [[ $cur == -* ]]; then _kivo_cli_reply words \"$globals\"; else _kivo_cli_reply words \""
      << names
      << "\"; fi\n"
         "    return\n"
         "  fi\n"
         "  case \"$command\" in\n";
  for (const CommandSpec& command : commands) {
    out << "    " << command.name << ")\n";
    bool anyValue = false;
    for (const OptionSpec& option : command.options) anyValue = anyValue || !option.valueName.empty();
    // The block on the previous word is written only when the command has an option that takes a
    // value. It comes before the tests on dashes and position and returns, so the word after such
    // an option is completed as its value and not as an argument.
    if (anyValue) {
      out << "      case \"$prev\" in\n";
      for (const OptionSpec& option : command.options) {
        if (option.valueName.empty()) continue;
        out << "        " << option.name;
        if (option.shortName != 0) out << "|-" << option.shortName;
        out << ") " << bashValue(valueKind(option.valueName)) << "; return ;;\n";
      }
      out << "      esac\n";
    }
    out << "      if [[ $cur == -* ]]; then _kivo_cli_reply words \"" << optionWords(command.options)
        << " $globals\"; return; fi\n"
           "      case $position in\n";
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
      const bool last = i + 1 == command.arguments.size();
      // Positions count from 0, as in the scan. A repeated last argument gets * and so serves its
      // own position and those after it; bash takes the first branch that matches, so the numbered
      // ones before it keep their place.
      out << "        " << (last && isRepeated(command.arguments[i]) ? std::string("*") : std::to_string(i)) << ") "
          << bashValue(argumentKind(command.arguments[i], commands)) << " ;;\n";
    }
    out << "      esac ;;\n";
  }
  out << "  esac\n"
         "}\n\n"
         "complete -F _kivo_cli kivo-cli\n";
  return out.str();
}

std::string zshCompletion(const std::vector<CommandSpec>& commands) {
  std::ostringstream out;
  // The awk filter drops the first line of `kivo-cli projects` and takes the first column of the
  // rest. The bash and fish scripts do the same, so a change to that table must suit all three.
  out << "#compdef kivo-cli\n"
         "# zsh completion for kivo-cli (written by `kivo-cli generate`)\n\n"
         "_kivo_cli_projects() {\n"
         "  local -a ids\n"
         "  ids=(${(f)\"$(kivo-cli projects 2>/dev/null | awk 'NR > 1 { print $1 }')\"})\n"
         "  _describe 'project' ids\n"
         "}\n\n"
         "_kivo_cli() {\n"
         "  local curcontext=\"$curcontext\" state line\n"
         "  local -a globals commands\n"
         "  globals=(";
  for (const OptionSpec& option : globalOptions()) out << "\n    " << zshOptionItem(option);
  out << "\n  )\n  commands=(";
  for (const CommandSpec& command : commands) {
    // _describe splits each entry at its first colon, so colons in the summary can stay unescaped
    // and only the quotes need care.
    out << "\n    '" << command.name << ":" << zshQuoted(command.summary, false) << "'";
  }
  // Works in two stages: the outer _arguments completes the command name or sets the state to
  // `argument`. The double colon in '*::argument' cuts $words down to the command and what follows
  // it, which is why $words[1] is the command in the inner case.
  out << "\n  )\n"
         "  _arguments -C $globals '1:command:->command' '*::argument:->argument' && return\n"
         "  case $state in\n"
         "    command) _describe 'command' commands ;;\n"
         "    argument)\n"
         "      case $words[1] in\n";
  for (const CommandSpec& command : commands) {
    out << "        " << command.name << ") _arguments $globals";
    for (const OptionSpec& option : command.options) out << " \\\n            " << zshOptionItem(option);
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
      const std::string_view argument = command.arguments[i];
      const std::string action = zshAction(argumentKind(argument, commands));
      const std::string label = zshQuoted(argument, true);
      if (isRepeated(argument)) {
        out << " \\\n            '*:" << label << ":" << action << "'";
      } else {
        // _arguments counts from 1, hence i + 1. A second colon marks the argument as optional:
        // "[version]" in second place starts with '2::, "<version>" with '2:.
        out << " \\\n            '" << i + 1 << (isOptional(argument) ? "::" : ":") << label << ":" << action << "'";
      }
    }
    out << " ;;\n";
  }
  out << "      esac ;;\n"
         "  esac\n"
         "}\n\n"
         "_kivo_cli \"$@\"\n";
  return out.str();
}

std::string fishCompletion(const std::vector<CommandSpec>& commands) {
  std::ostringstream out;
  // The -f line turns off file names for the whole program; the lines below bring them back with
  // -F where a file is wanted.
  out << "# fish completion for kivo-cli (written by `kivo-cli generate`)\n\n"
         "function __kivo_cli_projects\n"
         "    kivo-cli projects 2>/dev/null | awk 'NR > 1 { print $1 }'\n"
         "end\n\n"
         "complete -c kivo-cli -f\n";
  for (const OptionSpec& option : globalOptions()) out << fishOption(option, "");
  for (const CommandSpec& command : commands) {
    // Under __fish_use_subcommand a name is offered only while no command has been typed yet.
    out << "complete -c kivo-cli -n __fish_use_subcommand -a " << command.name << " -d "
        << fishQuoted(command.summary) << "\n";
  }
  for (const CommandSpec& command : commands) {
    const std::string condition = fishCondition(command);
    // From here on each line carries the command's condition, so its options show up only after
    // its name.
    for (const OptionSpec& option : command.options) out << fishOption(option, condition);
    // fish does not count positions: every kind of argument the command
    // takes is offered.
    for (const std::string_view argument : command.arguments) {
      // The kind `none` leaves `what` empty and writes no line. For help, the choices are the
      // command names, so `kivo-cli help` completes to them.
      const ValueKind value = argumentKind(argument, commands);
      std::string what;
      if (value.kind == ValueKind::project) what = "-a '(__kivo_cli_projects)'";
      if (value.kind == ValueKind::directory) what = "-a '(__fish_complete_directories)'";
      if (value.kind == ValueKind::file) what = "-F";
      if (value.kind == ValueKind::choices) what = "-a " + fishQuoted(value.words);
      if (!what.empty()) out << "complete -c kivo-cli -n " << condition << " " << what << "\n";
    }
  }
  return out.str();
}

}  // namespace kivo::cli
