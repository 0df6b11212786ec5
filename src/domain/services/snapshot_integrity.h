#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/support/work_progress.h"
#include "domain/services/integrity_report.h"
#include "domain/services/repair_report.h"
#include "domain/services/snapshot_settings.h"

namespace kivo {

// Checks the stored files of a project's snapshots against their records,
// and puts the recorded bytes back into damaged ones. Version records are
// never changed. Thread-safety: as VersionCatalogue; verifyIntegrity holds
// the project lock shared, repairSnapshots exclusively.
class SnapshotIntegrity {
 public:
  explicit SnapshotIntegrity(SnapshotSettings settings) : settings_(std::move(settings)) {}

  // Checks every recorded file of every listed snapshot, in catalogue order,
  // one record at a time (memory does not grow with the history), reading a
  // stored file shared by several snapshots once (a damaged shared file is
  // reported for every version that holds it). Missing files and
  // digest mismatches are problems in the report, in catalogue and then
  // record order, not errors. Fails with the catalogue's errors or when a
  // stored file cannot be read; stops with OperationCancelled when
  // `control` asks.
  IntegrityReport verifyIntegrity(const std::string& projectId, const WorkControl& control = {}) const;

  // Repairs every damaged stored file (missing, or not holding its recorded
  // digest) from the first source that holds the recorded digest: another
  // stored copy that verified in this run (at the same path first), the file
  // in `workingPath` (when given), or a backup (newest first). Each source is
  // read without following a link below its folder and checked by digest;
  // the copy is written beside the damaged path, checked again, made
  // read-only, flushed and renamed over it, and the other versions sharing
  // the damage become hard links to it. Paths no source can supply stay as
  // they were. Fails with the catalogue's errors, when a stored file cannot
  // be read, or with file-system errors while writing; files repaired before
  // a failure stay repaired.
  RepairReport repairSnapshots(const std::string& projectId,
                               const std::optional<std::filesystem::path>& workingPath) const;

 private:
  SnapshotSettings settings_;
};

}  // namespace kivo
