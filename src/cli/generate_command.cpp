/*
 * Writes generated text to files: a shell completion script for each completion option given and,
 * with --man, the manual page, each built from the same command table. One call can ask for
 * several outputs. They are written one after the other, so a failure on a later one leaves the
 * earlier files in place.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "cli/commands.h"
#include "cli/man_page.h"
#include "cli/shell_completion.h"
#include "cli/terminal.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"

namespace kivo::cli {

namespace {

void writeText(const std::filesystem::path& file, const std::string& text, std::ostream& report) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the check below also catches a write that fails only at that
  // point, as on a full disk.
  out.close();
  if (!out) throw std::runtime_error("Could not write " + pathText(file) + ".");
  report << "Wrote " << pathText(file) << "\n";
}

}  // namespace

int runGenerate(const Invocation& call) {
  const std::vector<CommandSpec>& commands = commandTable();
  const std::vector<std::pair<std::string_view, std::function<std::string()>>> outputs{
      {"--bash-completion", [&] { return bashCompletion(commands); }},
      {"--zsh-completion", [&] { return zshCompletion(commands); }},
      {"--fish-completion", [&] { return fishCompletion(commands); }},
  };
  bool wrote = false;
  for (const auto& [option, text] : outputs) {
    if (const auto file = call.value(option)) {
      writeText(pathFromText(*file), text(), call.terminal->info());
      wrote = true;
    }
  }
  if (const auto folder = call.value("--man")) {
    writeText(pathFromText(*folder) / "kivo-cli.1", manPage(commands, KIVO_VERSION, KIVO_RELEASE_DATE),
              call.terminal->info());
    wrote = true;
  }
  if (!wrote) throw UsageError("nothing to write: give --man DIR or a --*-completion FILE");
  return 0;
}

}  // namespace kivo::cli
