#pragma once

#include <optional>
#include <string>

#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

// Stores what a scan of the working folder against version `scannedVersion`
// found (`changed`: whether anything differs) as the project's uncommitted
// flag, with lastOpenedAt now, under the project lock. Nothing is written
// when the flag already says so, or when the record's current version is no
// longer `scannedVersion` (a commit or rollback since the scan decided the
// flag itself), or when the project has no record. Returns the record as
// stored when it was written. Fails with the lock's and the repository's
// errors. Thread-safe.
std::optional<ProjectModel> recordUncommittedChanges(const ProjectRepository& repository, const std::string& projectId,
                                                     const std::string& scannedVersion, bool changed);

}  // namespace kivo
