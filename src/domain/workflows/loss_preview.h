#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/workflows/confirmation.h"

namespace kivo {

struct SnapshotSettings;

// What a rollback or a prune would throw away, computed without changing
// anything, so that a confirmation can say it before the user agrees. Each
// reads the project record as stored (`shown` only names the project) and
// the catalogue afresh; the real operation checks everything again.

struct RollbackPreview {
  std::string target{};
  std::vector<VersionModel> discarded{};  // the versions above the target, newest first
  std::size_t workingFilesChanged = 0;  // files the restore writes or deletes
  std::size_t uncommittedChanges = 0;   // changes against the current version, backed up first
  std::string currentVersion{};         // the current version it was worked out from

  bool operator==(const RollbackPreview&) const = default;
};

// Checks the target as a rollback does (checkRollbackTarget), then scans the
// working folder against the target and against the current version.
// Writes nothing but the working folder's digest cache. Fails with
// checkRollbackTarget's InputErrors and the scans' errors.
RollbackPreview previewRollback(const ProjectRepository& repository, const SnapshotSettings& versions,
                                const ProjectModel& shown, const std::string& target);

struct PrunePreview {
  std::vector<VersionModel> deleted;  // newest first
  std::size_t kept = 0;               // versions left afterwards
  std::string protectedVersion;       // the current version, always kept

  bool operator==(const PrunePreview&) const = default;
};

// What keepNewestVersions would delete. Fails with InputError "Enter a whole
// number above 0." for keep < 1 and "Project metadata is unavailable.".
PrunePreview previewKeepNewest(const ProjectRepository& repository, const SnapshotSettings& versions,
                               const ProjectModel& shown, std::int64_t keep);

// What pruneVersionsOlderThan (maintenance) would delete now. Fails as
// previewKeepNewest.
PrunePreview previewPruneOlderThan(const ProjectRepository& repository, const SnapshotSettings& versions,
                                   const ProjectModel& shown, std::int64_t days);

// What deleteSelectedVersions would delete. Fails with its InputErrors.
PrunePreview previewPruneSelected(const ProjectRepository& repository, const SnapshotSettings& versions,
                                  const ProjectModel& shown, const std::vector<std::string>& selected);

// "v1.4.0, v1.3.0, v1.2.0" in the list's order; past `limit` names the rest
// are counted: "v1.4.0, v1.3.0 and 5 more".
std::string namedVersions(const std::vector<VersionModel>& list, std::size_t limit = SIZE_MAX);

// The rollback question with what it costs: the rollback's own warning, then
// the discarded versions (counted, named newest first) and the number of
// working files the restore changes.
Confirmation rollbackConfirmation(const RollbackPreview& preview);

// The question before a prune that deletes what `preview` lists, titled
// `title`: the versions counted and named newest first, what is left and
// that snapshot data cannot be brought back. Only for a preview that deletes
// something.
Confirmation pruneConfirmation(std::string title, const PrunePreview& preview);

}  // namespace kivo
