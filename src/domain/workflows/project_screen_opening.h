#pragma once

#include <string>

#include "data/repositories/project_repository.h"
#include "domain/services/file_watcher_service.h"

namespace kivo {

struct SnapshotSettings;

// How the project screen's watch of the working folder began.
struct WatchStart {
  enum class Outcome {
    unknownProject,  // no record: nothing to watch, scan or check
    folderMissing,   // the folder is gone: it reads as clean, nothing is watched
    started,         // `watcher` runs (possibly limited), or `failure` says why not
  };
  Outcome outcome = Outcome::unknownProject;
  // Why the watch could not start at all (display text), or empty. The screen
  // still scans, and rescans on its own while the watch is limited.
  std::string failure;
};

// The first step of opening a project screen: loads the project and, when its
// working folder exists, starts `watcher` on it. The screen then scans the
// folder (see scanProject in uncommitted_flag.h) and after that checks the
// snapshots' integrity (SnapshotIntegrity::verifyIntegrity). A watch that
// refuses to start is reported in `failure`, not thrown. Fails with the
// repository's errors. Thread-safe as the repository is; `watcher` is the
// caller's.
WatchStart startWatchingWorkingFolder(const ProjectRepository& repository, FileWatcherService& watcher,
                                      const std::string& projectId);

}  // namespace kivo
