// The command that lists what the ignore rules keep out of a working folder.

#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/counted.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "domain/services/ignored_files.h"

namespace kivo::cli {

int runIgnored(const Invocation& call) {
  // Without an argument the command works on the project that tracks the current folder.
  const std::string selector = call.argument(0).value_or(std::string(kCurrentFolderProject));
  const ProjectModel project = findProject(makeRepository(call), selector);
  std::vector<IgnoredFile> files;
  {
    // The inner scope ends the progress display before any result is printed; `files` is declared
    // outside it to outlive the scan.
    const Progress progress(*call.terminal, "Scanning the working folder");
    files = listIgnoredFiles(pathFromText(project.path), *call.vault);
  }
  if (call.json) {
    Json list = Json::array();
    for (const IgnoredFile& file : files) {
      list.push_back({{"path", file.path}, {"pattern", file.pattern}, {"size_bytes", file.sizeBytes}});
    }
    printJsonOutput(call, Json{{"files", list}});
    return 0;
  }
  // Only the text form has this special case: with --json an empty result is still an object with
  // an empty "files" list.
  if (files.empty()) {
    call.terminal->info() << "No file of " << project.path << " is ignored.\n";
    return 0;
  }
  std::vector<std::vector<std::string>> rows{{"PATTERN", "PATH"}};
  for (const IgnoredFile& file : files) rows.push_back({file.pattern, file.path});
  // Only the table goes to out(); the count after it goes to info(), which keeps the two apart for
  // whoever reads the table.
  printTable(call.terminal->out(), rows);
  call.terminal->info() << counted(static_cast<std::int64_t>(files.size()), "file") << " not tracked — see "
                        << IgnoreRules::kFileName << "\n";
  return 0;
}

}  // namespace kivo::cli
