#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/support/local_time.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_backup.h"

namespace kivo {

// Checkpoints: backups of uncommitted work taken on a timer (by the desktop
// app while it runs, or `kivo-cli checkpoint` from a system timer), so that
// work between commits is kept even when no rollback, clean or restore backs
// it up. A checkpoint is a backup like the others (listed, checked and
// restored the same way), marked "checkpoint" in its manifest. Checkpoints
// never touch the versions, the record or the history.

// What one checkpoint run did for a project.
struct CheckpointRun {
  std::optional<WorkingTreeBackup> taken;  // nothing when there was nothing new to keep
  std::vector<std::string> pruned;         // the ids of the checkpoints the age rule removed
};

// Takes a checkpoint of project `projectId` at `now`, under the project lock
// (waiting as the lock policy says): a backup of what differs from the
// current version, unless nothing does, the working folder is missing, or
// nothing changed since the newest checkpoint (the same changed paths, none
// of them touched since it was taken). Then removes the checkpoints the age
// rule no longer keeps (checkpointsToPrune). Fails with InputError "Project
// metadata is unavailable." for an unknown project and with the backup's and
// the registered folder's errors.
CheckpointRun takeCheckpoint(const ProjectRepository& repository, const std::string& projectId, LocalDateTime now);

// Of `checkpoints` (id, time taken), the ids the age rule removes at `now`:
// every checkpoint of the last 24 hours is kept; then the newest of each day
// for 7 days; then the newest of each week for 4 weeks; none older. Pure.
std::vector<std::string> checkpointsToPrune(const std::vector<std::pair<std::string, LocalDateTime>>& checkpoints,
                                            LocalDateTime now);

}  // namespace kivo
