/*
 * Looks up a project's record, checks its working folder and starts the caller's watcher there,
 * stopping at the first step that cannot go on.
 */
#include "domain/workflows/project_screen_opening.h"

#include <filesystem>

#include "core/support/errors.h"
#include "core/support/path_text.h"

namespace kivo {

WatchStart startWatchingWorkingFolder(const ProjectRepository& repository, FileWatcherService& watcher,
                                      const std::string& projectId) {
  const auto project = repository.loadProject(projectId);
  if (!project) return {};
  if (!std::filesystem::is_directory(pathFromText(project->path))) return {.outcome = WatchStart::Outcome::folderMissing, .failure = {}};
  WatchStart start{.outcome = WatchStart::Outcome::started, .failure = {}};
  try {
    watcher.watch(pathFromText(project->path));
  } catch (...) {
    // The outcome stays `started` here, so a caller must read `failure` too.
    start.failure = currentExceptionText();
  }
  return start;
}

}  // namespace kivo
