// kivo-cli checkpoint: a checkpoint of one project's uncommitted work, or of
// every project's, for a system timer.

#include <ostream>

#include "cli/commands.h"
#include "cli/lookup.h"
#include "cli/json_output.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/vault/vault.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/checkpoints.h"

namespace kivo::cli {

// Handles the projects one after another and returns 1 if at least one of them failed, even when
// the others succeeded. Text lines go out as each project finishes, while JSON entries are
// gathered and printed once after the loop.
int runCheckpoint(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  std::vector<ProjectModel> projects;
  if (const auto selector = call.argument(0)) {
    // An exception from this lookup is raised outside the loop's try block, so it ends the whole
    // command instead of becoming one project's entry.
    projects.push_back(findProject(repository, *selector));
  } else {
    projects = repository.loadAllProjects();
  }
  std::ostream& out = call.terminal->out();
  Json results = Json::array();
  int status = 0;
  for (const ProjectModel& project : projects) {
    // Each entry has the same four keys. A project with nothing new keeps the null checkpoint; one
    // whose takeCheckpoint threw also keeps the empty pruned list, beside its error.
    Json result{{"project", project.id}, {"checkpoint", nullptr}, {"pruned", Json::array()}, {"error", nullptr}};
    try {
      const CheckpointRun run = takeCheckpoint(repository, project.id, call.vault->now());
      if (run.taken) result["checkpoint"] = backupId(*run.taken);
      result["pruned"] = run.pruned;
      if (!call.json) {
        out << project.name << ": "
            << (run.taken ? "checkpoint " + backupId(*run.taken) : std::string("nothing new to keep"));
        if (!run.pruned.empty()) out << " (" << run.pruned.size() << " older removed)";
        out << "\n";
      }
    } catch (const std::exception& error) {
      // One project's failure does not keep the others from their checkpoint.
      result["error"] = displayText(error);
      if (!call.json) call.terminal->err() << "kivo-cli: " << project.name << ": " << displayText(error) << "\n";
      status = 1;
    }
    results.push_back(std::move(result));
  }
  if (call.json) printJsonOutput(call, results, "projects");
  return status;
}

}  // namespace kivo::cli
