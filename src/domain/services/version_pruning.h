#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/models/version_model.h"
#include "domain/services/snapshot_settings.h"

namespace kivo {

// Removes snapshots: one, every one above a version (a rollback), or old
// ones in bulk. A version directory is first renamed to a hidden trash name,
// so it is gone from the catalogue at once and never listed half deleted.
// The current version is not protected here unless it is passed as the
// protected one.
// Failures: FormatError for an invalid version, the catalogue's errors and
// file-system errors. Thread-safety: as VersionCatalogue; every method that
// deletes holds the project lock exclusively for its duration.
class VersionPruning {
 public:
  explicit VersionPruning(SnapshotSettings settings) : settings_(std::move(settings)) {}

  // Deletes every snapshot higher than `version` and returns the rest,
  // ascending. An invalid `version` fails before anything is deleted; a
  // listing failure leaves earlier deletions done.
  std::vector<VersionModel> discardVersionsAfter(const std::string& projectId, const std::string& version) const;

  // Deletes "versions/<version>" with everything in it (links are removed,
  // not followed); a version that does not exist is not an error.
  void deleteVersion(const std::string& projectId, const std::string& version) const;

  // Renames every version directory named as a version higher than
  // `version` to a trash name, without reading their records, and returns
  // where they went, for the caller to remove (removeAbandonedTree) when it
  // suits it; the next recovery removes what is left.
  std::vector<std::filesystem::path> trashVersionsAbove(const std::string& projectId,
                                                        const std::string& version) const;

  // Keeps the newest `keep` versions (the protected version counts among the
  // kept ones and is never deleted), deleting exactly the versions
  // versionsBeyondNewest lists.
  void pruneVersions(const std::string& projectId, int keep, const std::string& protectedVersion) const;

  // Deletes every version other than the protected one created strictly
  // before now minus `maxAge`: exactly the versions versionsOlderThan lists.
  void pruneVersionsOlderThan(const std::string& projectId, std::chrono::microseconds maxAge,
                              const std::string& protectedVersion) const;

  // The versions pruneVersions would delete now, ascending, without their
  // digests (records are read one at a time). Writes nothing.
  std::vector<VersionModel> versionsBeyondNewest(const std::string& projectId, int keep,
                                                 const std::string& protectedVersion) const;

  // The versions pruneVersionsOlderThan would delete now, ascending, without
  // their digests. Writes nothing.
  std::vector<VersionModel> versionsOlderThan(const std::string& projectId, std::chrono::microseconds maxAge,
                                              const std::string& protectedVersion) const;

 private:
  SnapshotSettings settings_;
};

}  // namespace kivo
