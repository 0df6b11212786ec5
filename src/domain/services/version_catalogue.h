#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/filesystem/baseline_digests.h"
#include "data/models/semantic_version.h"
#include "data/models/version_model.h"
#include "domain/services/disk_usage.h"
#include "domain/services/snapshot_settings.h"

namespace kivo {

// The catalogue of a project's snapshots: the vault's "versions" directory,
// read again on every call. A snapshot appears by one rename, so a listing
// never sees half of one; hidden directories (snapshots under construction)
// and directories without "meta.json" are left out.
//
// Version texts and project ids are joined onto vault paths only when they
// are one plain path segment (GeneralError otherwise, before anything is
// touched); records naming an unsafe file path are refused (GeneralError).
// Failures: FormatError for invalid versions and undecodable records,
// std::filesystem::filesystem_error for file-system failures.
// Thread-safety: every method may run concurrently from any thread and
// process; each is synchronous (run it on a worker, never on one of its
// pool's). Nothing here takes the project lock: callers that need a stable
// catalogue hold it.
class VersionCatalogue {
 public:
  explicit VersionCatalogue(SnapshotSettings settings) : settings_(std::move(settings)) {}

  // "versions/<version>" of the project, not created; GeneralError unless
  // `version` is one plain path segment.
  static std::filesystem::path versionDir(const VaultPaths& paths, const std::string& projectId,
                                          const std::string& version);

  // The record in "versions/<version>/meta.json", or nullopt when that file
  // does not exist. Creates nothing below "versions". An unchanged record
  // read before comes from the project's binary copy of the record it read
  // last (see readVersionRecordCopy).
  std::optional<VersionModel> loadVersion(const std::string& projectId, const std::string& version) const;

  // The digests of the record of `version`, as a change scan needs them:
  // viewed in the binary copy when it stands for that record, otherwise as
  // loadVersion reads them.
  std::optional<BaselineDigests> loadVersionDigests(const std::string& projectId, const std::string& version) const;

  // Every finished snapshot, ascending by version number (taken from each
  // record). A damaged record or one whose version is not valid fails the
  // whole listing with that error.
  std::vector<VersionModel> listVersions(const std::string& projectId) const;

  // The records listVersions returns, without their digests (fileHashes
  // empty; fileCount and totalSizeBytes kept), as lists of versions need
  // them: from the project's summary cache (VersionSummaryCache) where it
  // stands for the record file, otherwise read without building the digests
  // (readVersionSummary) and remembered. Fails as listVersions does.
  std::vector<VersionModel> listVersionSummaries(const std::string& projectId) const;

  // The records of `versions` (as listVersionNames lists them), in that
  // order, handed to `visit` one at a time while the next `readAhead` are
  // decoded (decoding holds the record's whole JSON document, several times
  // the record), so memory stays that of 1 + `readAhead` records at any
  // history length. A record removed since the listing is passed over.
  // Fails as loadVersion, and with whatever `visit` throws.
  void forEachVersion(const std::string& projectId, const std::vector<std::string>& versions,
                      const std::function<void(VersionModel&)>& visit, std::size_t readAhead = 1) const;

  // The same walk for a check of the stored files: each record's version
  // and its digests, held as VersionDigests holds them (no text per file),
  // from the version record copy where it stands for the record file, else
  // decoded from the record file (readVersionDigests). Held this way a
  // record takes a third of its decoded size or less. Fails as
  // forEachVersion.
  void forEachVersionDigests(const std::string& projectId, const std::vector<std::string>& versions,
                             const std::function<void(const std::string& version, BaselineDigests&)>& visit,
                             std::size_t readAhead = 2) const;

  // The same walk for lists of versions: each record as
  // listVersionSummaries gives it (no digests, none built: readVersionSummary).
  // Fails as forEachVersion.
  void forEachVersionSummary(const std::string& projectId, const std::vector<std::string>& versions,
                             const std::function<void(VersionModel&)>& visit, std::size_t readAhead = 1) const;

  // Records forEachVersion decodes at once for a caller that does little
  // with each: decoding is then most of the work.
  static constexpr std::size_t kListingReadAhead = 4;

  // The versions listVersions returns, by version text, ascending; records
  // the project's record cache knows as valid and unchanged are not read
  // again. With `upTo` (a valid version), directories named as a higher
  // version are left out unread. FormatError for an invalid `upTo`.
  std::vector<std::string> listVersionNames(const std::string& projectId,
                                            const std::optional<std::string>& upTo = std::nullopt) const;

  // The last record listVersions would return (nullopt for none), failing as
  // listVersions would. Only the highest record is read, and not even that
  // one when it is `known` (a record read under the project lock held since).
  std::optional<VersionModel> highestVersion(const std::string& projectId,
                                             const VersionModel* known = nullptr) const;

  // The space the project's vault directory takes (measureSpaceUsed):
  // snapshots, records, backups and leftovers alike, a file shared by
  // several snapshots once.
  DiskUsage calculateProjectUsage(const std::string& projectId) const;

 private:
  // The catalogue, ascending, as each version with its record where it had
  // to be read (`known` is not read again), or without records when
  // `keepRecords` is false. With `upTo`, directories named as a higher
  // version are left out unread.
  std::vector<std::pair<std::string, std::optional<VersionModel>>> checkedCatalogue(
      const std::string& projectId, const VersionModel* known, const std::optional<SemanticVersion>& upTo,
      bool keepRecords = true) const;

  // loadVersion without the binary copy: always decodes the record file, so
  // that listings reading many records do not churn the copy.
  std::optional<VersionModel> readVersionFile(const std::string& projectId, const std::string& version) const;

  SnapshotSettings settings_;
};

}  // namespace kivo
