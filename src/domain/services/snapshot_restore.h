#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/support/work_progress.h"
#include "data/models/version_model.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/snapshot_settings.h"

namespace kivo {

struct ScannedFile;
struct ConcurrentChanges;
class WorkingFileGuard;
class ProjectSession;

// Makes a working folder equal to a snapshot. Snapshot files are only ever
// read; nothing outside the working folder is written (a symbolic link in the
// way is replaced by the real directory or file).
// Thread-safety: as VersionCatalogue; each method holds the project lock
// exclusively for its duration.
class SnapshotRestore {
 public:
  explicit SnapshotRestore(SnapshotSettings settings) : settings_(std::move(settings)) {}

  // Makes `workingPath` equal to snapshot `version` for every file its
  // present ignore rules do not exclude. First checks that every recorded
  // file is in the snapshot and each one to be copied holds its recorded
  // digest; then deletes non-ignored files that are not in it (failures to
  // delete are ignored; directories stay) and copies its files in with
  // normal permissions, leaving working files that already hold the same
  // bytes and permission bits as they are. Creates a missing working folder.
  // Fails with GeneralError "Version metadata not found for <version>" or
  // "Snapshot integrity check failed: <first problem>" ("missing <path>" or
  // "hash mismatch <path>", in record order) with the working folder
  // untouched; a failure while copying leaves it partly restored.
  // Progress: "Checking v<version>" (cancelling stops with OperationCancelled
  // before anything is touched), then "Restoring files" (not cancellable).
  void restoreSnapshot(const std::string& projectId, const std::string& version,
                       const std::filesystem::path& workingPath, const WorkControl& control = {}) const;

  // The same for the session's working folder and `record`, the record of
  // `version` of its project read under the session's lock: the folder is taken as `scanned`
  // (a change scan made under that lock) saw it, without walking it again,
  // and `guard` (made from that scan) replaces and removes files, so that one
  // another program changed since the scan is not lost.
  void restoreFromScan(ProjectSession& session, const std::string& version, const VersionModel& record,
                       const std::vector<ScannedFile>& scanned, WorkingFileGuard& guard,
                       const WorkControl& control = {}) const;

  // Throws away uncommitted work: backs up what differs from `version` (see
  // backupWorkingTree), then restoreSnapshot. Returns the backup, or nullopt
  // when there was no change to keep. Without a record for the version, or
  // when the backup fails, fails with that error and the folder untouched.
  // `beforeRestore` runs between the backup and the first file written (the
  // caller records its plan there). Files another program changed after the
  // backup's scan are left or kept; `meanwhile` receives what happened.
  using BeforeRestore = std::function<void(const std::optional<WorkingTreeBackup>&)>;
  std::optional<WorkingTreeBackup> cleanWorkingTree(const std::string& projectId, const std::string& version,
                                                    const std::filesystem::path& workingPath,
                                                    const BeforeRestore& beforeRestore = {},
                                                    ConcurrentChanges* meanwhile = nullptr) const;
  // The same for the session's project, to its current version (the record
  // the session read), under the session's lock.
  std::optional<WorkingTreeBackup> cleanWorkingTree(ProjectSession& session, const BeforeRestore& beforeRestore = {},
                                                    ConcurrentChanges* meanwhile = nullptr) const;

 private:
  // restoreSnapshot of `record` (of `version`) under the project lock the
  // caller holds, from a scan and through a guard when given.
  void restoreLocked(const std::string& projectId, const std::string& version, const VersionModel& record,
                     const std::filesystem::path& workingPath,
                     const WorkControl& control, const std::vector<ScannedFile>* scanned,
                     WorkingFileGuard* guard) const;
  // cleanWorkingTree under the project lock the caller holds, to `record`
  // (nullopt: none was found).
  std::optional<WorkingTreeBackup> cleanLocked(const std::string& projectId, const std::string& version,
                                               const std::optional<VersionModel>& record,
                                               const std::filesystem::path& workingPath,
                                               const std::function<std::optional<WorkingTreeBackup>(
                                                   std::vector<ScannedFile>&)>& backUp,
                                               const BeforeRestore& beforeRestore,
                                               ConcurrentChanges* meanwhile) const;

  SnapshotSettings settings_;
};

}  // namespace kivo
