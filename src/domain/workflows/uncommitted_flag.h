#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/working_folder_scan.h"

namespace kivo {

// A scan of a project's working folder and the record it was made against.
struct ProjectScan {
  ProjectModel project;
  ChangeSummary changes;

  // The record's uncommitted flag disagrees with what the scan found.
  bool flagIsStale() const { return project.hasUncommittedChanges != changes.hasChanges(); }
};

// Compares a project's working folder with its current version (the project
// screen injects its own in tests).
using WorkingFolderScanner = std::function<ChangeSummary(const ProjectModel&)>;

// Loads the stored record of `projectId` and scans its working folder with
// `scan` (empty: scanAgainstCurrentVersion in the repository's vault).
// Nothing when the project has no record. Fails with the repository's
// and the scan's errors. Thread-safe.
std::optional<ProjectScan> scanProject(const ProjectRepository& repository, const std::string& projectId,
                                       const WorkingFolderScanner& scan = {});

// The second half of every rescan, on the screen and in `kivo-cli status`:
// stores what `scan` found as the project's uncommitted flag, with
// lastOpenedAt now, under the project lock. Nothing is written when the
// scanned record's flag already says so (no lock is taken then), when the
// stored flag says so by now, when the record's current version is no longer
// the one scanned against (a commit or rollback since the scan decided the
// flag itself), or when the project has no record any more. Returns true when
// the record was rewritten (the project list and the notifications are then
// outdated). Fails with the lock's and the repository's errors. Thread-safe.
bool storeScannedFlag(const ProjectRepository& repository, const ProjectScan& scan);

}  // namespace kivo
