/*
 * Builds the manual page as one string, with fixed sections around two parts generated from option
 * and command tables. Table text passes through `roff` for escaping, while the fixed text is
 * written with its escapes in place. A new command or option therefore shows up by itself, but a
 * changed environment variable, path or exit status must be edited here by hand.
 */
#include "cli/man_page.h"

#include <sstream>

namespace kivo::cli {

namespace {

// `text` as roff body text: backslashes and hyphens escaped, a leading dot
// or apostrophe kept from reading as a request.
std::string roff(std::string_view text) {
  // For example, ".kivo-x" becomes "\&.kivo\-x".
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // "\&" prints nothing; it only moves the dot or apostrophe away from the start of the line. Just
  // the first character of the whole text is looked at, so `text` should be a single line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

void writeOptions(std::ostringstream& out, const std::vector<OptionSpec>& options) {
  for (const OptionSpec& option : options) {
    out << ".TP\n";
    // A `shortName` of 0 means the option has no short form. With 'o', "--output" and "FILE" the
    // line reads "\fB\-o\fR, \fB\-\-output\fR \fIFILE\fR".
    if (option.shortName != 0) out << "\\fB\\-" << option.shortName << "\\fR, ";
    out << "\\fB" << roff(option.name) << "\\fR";
    if (!option.valueName.empty()) out << " \\fI" << roff(option.valueName) << "\\fR";
    // The help begins a new line of the page, which is where the guard for a leading dot in `roff`
    // matters.
    out << "\n" << roff(option.help);
    if (option.repeatable) out << " (may be given more than once)";
    out << "\n";
  }
}

}  // namespace

std::string manPage(const std::vector<CommandSpec>& commands, std::string_view version, std::string_view date) {
  std::ostringstream out;
  // In these literals every roff backslash is doubled for C++, and a hyphen meant literally is
  // written "\\-". `date` is inserted without escaping.
  out << ".TH KIVO\\-CLI 1 \"" << date << "\" \"kivo\\-cli " << roff(version) << "\" \"User Commands\"\n"
      << ".SH NAME\n"
         "kivo\\-cli \\- keep immutable, versioned snapshots of project folders\n"
         ".SH SYNOPSIS\n"
         ".B kivo\\-cli\n"
         "[\\fB\\-\\-json\\fR] [\\fB\\-\\-quiet\\fR] [\\fB\\-\\-wait\\fR \\fISECONDS\\fR] [\\fB\\-\\-vault\\fR \\fIDIR\\fR] "
         "\\fIcommand\\fR [\\fIarguments\\fR]\n"
         ".br\n"
         ".B kivo\\-cli\n"
         "\\fBhelp\\fR [\\fIcommand\\fR] | \\fIcommand\\fR \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
         ".SH DESCRIPTION\n"
         "Kivo registers existing folders as projects and keeps immutable snapshots of each in a vault.\n"
         "Each snapshot carries a semantic version, a message, tags, a note, the goals it completed and the\n"
         "SHA\\-256 of every file. The desktop app \\fBkivo\\fR(1) works on the same vault.\n"
         ".PP\n"
         "\\fIproject\\fR is a project id, a unique id prefix of at least 4 characters, a project's exact name, or\n"
         "\\fB.\\fR for the project whose folder holds the current folder. A command given one argument fewer than\n"
         "it needs takes the left\\-out \\fIproject\\fR as \\fB.\\fR.\n"
         ".SH COMMANDS\n";
  for (const CommandSpec& command : commands) {
    // The quotes make the command's name and its arguments one heading; without them roff would
    // split the usage at its spaces.
    out << ".SS \"" << roff(command.name);
    for (const std::string_view argument : command.arguments) out << " " << roff(argument);
    out << "\"\n" << roff(command.summary) << "\n";
    writeOptions(out, command.options);
  }
  out << ".SH GLOBAL OPTIONS\n";
  writeOptions(out, globalOptions());
  out << ".SH ENVIRONMENT\n"
         ".TP\n"
         ".B KIVO_VAULT\n"
         "The vault to use when \\fB\\-\\-vault\\fR is not given.\n"
         ".TP\n"
         ".B KIVO_JSON_SCHEMA\n"
         "The schema version of \\fB\\-\\-json\\fR output when \\fB\\-\\-json=\\fR\\fIN\\fR does not choose one (1 or 2).\n"
         ".TP\n"
         ".BR NO_COLOR \", \" TERM\n"
         "A NO_COLOR that is not empty, or TERM=dumb: no colours and no progress line.\n"
         ".TP\n"
         ".BR USERPROFILE \", \" HOME\n"
         "The home folder that holds the default vault: USERPROFILE if set, else HOME, else the current folder.\n"
         ".SH FILES\n"
         ".TP\n"
         ".I ~/.kivo/ProjectVault\n"
         "The default vault: the projects' records, snapshots, goals, notes, history and backups.\n"
         "Copy it with \\fBcp \\-a\\fR or \\fBrsync \\-aH\\fR, which keep its hard links.\n"
         ".SH EXIT STATUS\n"
         "0 success, 1 failure, 2 wrong usage; a command stopped by a signal exits with 128 plus the signal's number.\n"
         "With \\fB\\-\\-exit\\-code\\fR, \\fBstatus\\fR and \\fBdiff\\fR exit with 0 when there are no differences, 1 when\n"
         "there are, and 2 on wrong usage or failure.\n"
         ".SH SEE ALSO\n"
         "\\fBkivo\\fR(1)\n";
  return out.str();
}

}  // namespace kivo::cli
