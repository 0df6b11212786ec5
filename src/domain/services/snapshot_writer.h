#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/filesystem/baseline_digests.h"
#include "core/support/work_progress.h"
#include "data/models/version_model.h"
#include "domain/services/snapshot_settings.h"

namespace kivo {

class ProjectSession;
struct ChangeSummary;

// The optional inputs of a snapshot (see SnapshotWriter::createSnapshot).
struct SnapshotOptions {
  std::vector<std::string> tags{};
  std::optional<std::string> authorNote{};
  // Paths whose working-folder state must not be stored (deselected changes):
  // the previous snapshot's copy is carried over where it has one.
  std::vector<std::string> excludedPaths{};
  // Progress of the copy and cancellation (a cancelled snapshot leaves
  // nothing behind).
  WorkControl control{};
  // When set, the walk that stores the files is also the change scan: this
  // receives the working folder's changes against the previous snapshot (as
  // ChangeDetectionService reports them) once every file is stored, before
  // the record is written. What it throws fails the snapshot, and the hidden
  // folder goes with it.
  std::function<void(const ChangeSummary&)> changesFound{};
  // Run once the snapshot is complete under its hidden name, right before the
  // rename that publishes it (a commit writes its journal here). A failure
  // here removes the hidden snapshot.
  std::function<void()> beforePublish{};
};

// Writes new snapshots: immutable copies of a working folder's non-ignored
// files with their record ("meta.json"). A snapshot is assembled under a
// hidden name and published by one rename; on any failure the hidden
// directory is removed and the error propagates unchanged, so nothing of the
// attempt remains. The project record and history log are the caller's.
// Thread-safety: as VersionCatalogue; createSnapshot holds the project lock
// exclusively for its duration.
class SnapshotWriter {
 public:
  explicit SnapshotWriter(SnapshotSettings settings) : settings_(std::move(settings)) {}

  // Stores `workingPath` as snapshot `version` (exactly as passed) and
  // returns the record written. Excluded paths keep their previous snapshot
  // copy, or stay out when it has none. Stored files are read-only; one equal
  // to its copy in the highest version is a hard link to that copy.
  // Fails with FormatError "Invalid semantic version: <text>"; StateError
  // "Version <version> already exists. Versions are immutable."; StateError
  // "There are no selected changes to commit." when the files equal those of
  // the highest version (the first snapshot is always made); GeneralError
  // "Unsupported file name: <name>" for a name that is not valid UTF-8; the
  // errors of the ignore file and of the catalogue; file-system errors (a
  // missing working folder included).
  VersionModel createSnapshot(const std::string& projectId, const std::filesystem::path& workingPath,
                              const std::string& version, const std::string& message,
                              const std::vector<std::string>& completedGoalIds,
                              const SnapshotOptions& options = {}) const;
  // The same for the project of `session` (its working folder), under the
  // session's lock; the record of its current version, read by the session,
  // is not read again when it is the highest version.
  VersionModel createSnapshot(ProjectSession& session, const std::string& version, const std::string& message,
                              const std::vector<std::string>& completedGoalIds,
                              const SnapshotOptions& options = {}) const;

  // The first snapshot of a project still being assembled in `projectDir`
  // (a work folder, not yet published): as createSnapshot for a project
  // without versions, in "<projectDir>/versions/<version>". Takes no lock.
  VersionModel createFirstSnapshot(const std::filesystem::path& projectDir, const std::filesystem::path& workingPath,
                                   const std::string& version, const std::string& message,
                                   const WorkControl& control = {}) const;

 private:
  // The steps both share: assembles `finalDir` under a hidden name beside it
  // and renames it into place. `previousVersion` gives the version to share
  // files with and compare against. With `recordCopyFile`, the new record's
  // binary copy is written there.
  // The version a new snapshot shares files with and compares against.
  struct PreviousSnapshot {
    std::string version;
    BaselineDigests digests;
  };
  VersionModel buildSnapshot(const std::filesystem::path& finalDir, const std::filesystem::path& workingPath,
                             const std::string& message, const std::vector<std::string>& completedGoalIds,
                             const SnapshotOptions& options,
                             const std::function<std::optional<PreviousSnapshot>()>& previousVersion,
                             const std::optional<std::filesystem::path>& recordCopyFile) const;

  // createSnapshot under the project lock the caller holds; `current` names
  // the current version with the digests of its record read under that lock,
  // if any.
  VersionModel createLocked(const std::string& projectId, const std::filesystem::path& workingPath,
                            const std::string& version, const std::string& message,
                            const std::vector<std::string>& completedGoalIds, const SnapshotOptions& options,
                            const std::optional<PreviousSnapshot>& current) const;

  SnapshotSettings settings_;
};

}  // namespace kivo
