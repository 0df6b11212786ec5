#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/baseline_digests.h"
#include "core/filesystem/digest_cache.h"
#include "core/support/local_time.h"
#include "core/support/work_progress.h"
#include "core/support/thread_pool.h"
#include "data/models/semantic_version.h"
#include "data/models/version_model.h"
#include "domain/services/disk_usage.h"
#include "domain/services/integrity_report.h"
#include "domain/services/repair_report.h"
#include "domain/services/snapshot_backup.h"
#include "core/vault/vault.h"

namespace kivo {

struct ScannedFile;
struct ConcurrentChanges;
class WorkingFileGuard;

// The optional inputs of a snapshot (see VersionService::createSnapshot).
struct SnapshotOptions {
  std::vector<std::string> tags{};
  std::optional<std::string> authorNote{};
  // Paths whose working-folder state must not be stored (deselected changes):
  // the previous snapshot's copy is carried over where it has one.
  std::vector<std::string> excludedPaths{};
  // Progress of the copy and cancellation (a cancelled snapshot leaves
  // nothing behind).
  WorkControl control{};
  // A change scan of the working folder made under the project lock held
  // since (ChangeDetectionService::detectChanges with a file list), and the
  // record it compared with: the files are stored as the scan saw them,
  // without walking the folder again, and the record is not read again when
  // it is the highest version.
  const std::vector<ScannedFile>* scannedFiles = nullptr;
  const VersionModel* scannedBaseline = nullptr;
  // Run once the snapshot is complete under its hidden name, right before the
  // rename that publishes it (a commit writes its journal here, so that a
  // published version is never without the record of its commit). A failure
  // here removes the hidden snapshot.
  std::function<void()> beforePublish{};
};

// The snapshots of a project: creating them, reading the catalogue, checking
// and measuring them, restoring one into the working folder, and removing them.
//
// The vault's "versions" directory is the catalogue; every call reads it
// again. A snapshot is assembled under a hidden name and appears by one
// rename, so readers never see half a snapshot. No operation here touches the
// project record or the history log; callers update those afterwards.
//
// Version texts and project ids are joined onto vault paths only when they are
// one plain path segment (GeneralError otherwise, before anything is touched).
// Reading, restoring and verifying never reach outside a snapshot's "files"
// directory and the working folder: records whose file paths are not safe
// relative paths are refused when they are read.
//
// Errors: StateError and GeneralError with the messages given below,
// FormatError for invalid version texts and undecodable records, and
// std::filesystem::filesystem_error for file-system failures.
//
// Thread-safety: holds only its clocks and its pool; every method may run
// concurrently from any thread and process (each call is synchronous; run it
// on a worker, never on a worker of its pool).
// Every method that writes holds the project's lock exclusively for its own
// duration, and verifyIntegrity holds it shared (see VaultLock); workflows
// that read before they write hold it around the whole sequence.
class VersionService {
 public:
  using Clock = std::function<LocalDateTime()>;
  // Nanoseconds since the epoch on the clock that file timestamps come from.
  using FileClock = std::function<std::int64_t()>;

  // `now` supplies the current local date-time for new records, backups and
  // the age rule of pruneVersionsOlderThan. `fileNow` supplies the moment a
  // record file is read, against which its timestamps must be old enough for
  // the record caches to trust it later (see DigestCache::trusted). The file
  // jobs spread their work over `pool`, which must outlive this object.
  explicit VersionService(Clock now = Vault::current().clock(), FileClock fileNow = &DigestCache::nowNs,
                          ThreadPool& pool = Vault::current().pool());

  // The version a commit of kind `bump` gives after `current` (see nextVersion
  // in next_version.h): FormatError when `current` is not a valid version.
  static SemanticVersion nextVersion(std::string_view current, VersionBump bump);

  // Copies the non-ignored files of `workingPath` into a new snapshot named
  // `version` (exactly as passed) and returns the record written as its
  // "meta.json". The snapshot is built in "versions/.<version>.<uuid>.tmp" and
  // renamed into place at the end; on any failure that directory is removed
  // and the error propagates unchanged, so nothing of the attempt remains.
  // Excluded paths keep their previous snapshot copy, or stay out when the
  // previous snapshot has none. Stored files are read-only (storedMode). A
  // file equal to its copy in the highest version (same digest, and that copy
  // is what a copy made now would be: canShareStoredCopy) is stored as a hard
  // link to that copy instead of a second copy (a copy where no link can be
  // made); stored files are never written again, so sharing them is
  // invisible to readers.
  // The working folder's digest cache spares reading unchanged files. Fails with FormatError "Invalid semantic
  // version: <text>"; StateError "Version <version> already exists. Versions
  // are immutable."; StateError "There are no selected changes to commit."
  // when the files equal those of the highest existing version (the first
  // snapshot is always made, even of an empty folder); GeneralError
  // "Unsupported file name: <name>" for a file whose name is not valid UTF-8
  // (no record is written that could not be read back); the errors of the
  // ignore file and of listVersions; file-system errors (a missing working
  // folder included).
  VersionModel createSnapshot(const std::string& projectId, const std::filesystem::path& workingPath,
                              const std::string& version, const std::string& message,
                              const std::vector<std::string>& completedGoalIds,
                              const SnapshotOptions& options = {}) const;

  // The first snapshot of a project still being assembled in `projectDir`
  // (a work folder, not yet published): as createSnapshot for a project
  // without versions, in "<projectDir>/versions/<version>".
  VersionModel createFirstSnapshot(const std::filesystem::path& projectDir, const std::filesystem::path& workingPath,
                                   const std::string& version, const std::string& message,
                                   const WorkControl& control = {}) const;

  // The record in "versions/<version>/meta.json", or nullopt when that file
  // does not exist. Creates nothing below "versions". Fails with FormatError
  // when the record cannot be decoded and GeneralError when it names an unsafe
  // file path. An unchanged record read before comes from the project's
  // binary copy of the record it read last (see readVersionRecordCopy).
  std::optional<VersionModel> loadVersion(const std::string& projectId, const std::string& version) const;

  // The digests of the record of `version`, as a change scan needs them:
  // viewed in the project's binary copy of the record when that copy stands
  // for it (nothing is decoded), otherwise as loadVersion reads them. Fails
  // as loadVersion.
  std::optional<BaselineDigests> loadVersionDigests(const std::string& projectId, const std::string& version) const;

  // Every finished snapshot, ascending by version number (taken from each
  // record). Hidden directories (snapshots under construction) and directories
  // without "meta.json" are left out. A damaged record or one whose version is
  // not valid fails the whole listing with that error.
  std::vector<VersionModel> listVersions(const std::string& projectId) const;

  // The versions listVersions returns, by version text, ascending, without
  // decoding the records already known to be valid: a record file read as
  // valid before and unchanged since (the project's record cache, trusted as
  // DigestCache trusts its entries) is not read again, so where nothing
  // changed this costs a listing of the catalogue. With `upTo` (a valid
  // version), directories named as a higher version are left out unread.
  // Fails as listVersions, and with FormatError for an invalid `upTo`.
  std::vector<std::string> listVersionNames(const std::string& projectId,
                                            const std::optional<std::string>& upTo = std::nullopt) const;

  // Checks every recorded file of every listed snapshot, in catalogue order,
  // reading each stored file once however many snapshots share it: a damaged
  // shared file is reported for every version that holds it. Missing files
  // and digest mismatches are problems in the report, not errors; fails with
  // listVersions' errors or when a stored file cannot be read. Problems come
  // in catalogue order, and within a version in the order of its record.
  // Reports progress through `control` and stops with OperationCancelled
  // when it asks.
  IntegrityReport verifyIntegrity(const std::string& projectId, const WorkControl& control = {}) const;

  // Puts the recorded bytes back into every damaged stored file (missing, or
  // not holding its recorded digest, as verifyIntegrity finds them). The
  // versions that want one path's bytes and found the same damaged stored
  // file (or none) are repaired together: the bytes are taken from the first
  // source that holds the recorded digest — another stored copy of that
  // digest in any version that verified in this run (at the same path
  // first), the file at that path in `workingPath` (when given), or in a
  // backup (newest first) — each read without following a link below its
  // folder and checked by digest before it is used. The copy is written to
  // a unique temporary file beside the damaged path, checked by digest
  // again, made read-only (the damaged file's read and execute bits, or the
  // source's when it was missing), flushed and renamed over the damaged
  // path; every other version's path then becomes a hard link to it (a
  // verified copy where no link can be made). Version records are never
  // changed; paths no source can supply are left as they were. Temporary
  // files a killed repair left beside a damaged path are removed. Holds the
  // project lock exclusively. Fails with listVersions' errors, when a stored
  // file cannot be read, or with file-system errors while writing (a
  // directory of a snapshot replaced by a link included); files repaired
  // before a failure stay repaired.
  RepairReport repairSnapshots(const std::string& projectId,
                               const std::optional<std::filesystem::path>& workingPath) const;

  // Files and bytes below the project's vault directory: snapshots, records,
  // backups and leftovers alike; `bytesOnDisk` counts a file shared by
  // several snapshots once. Fails with file-system errors.
  DiskUsage calculateProjectUsage(const std::string& projectId) const;

  // Makes `workingPath` equal to snapshot `version` for every file the
  // working folder's present ignore rules do not exclude. What the restore
  // depends on is checked first: every recorded file must be a regular file
  // in the snapshot, and each one to be copied must hold its recorded digest
  // (the stored copies of working files left as they are need not be read:
  // the working file holds the recorded bytes). Then non-ignored files that
  // are not in it are deleted
  // (failures to delete are ignored; directories stay) and its files are
  // copied in, replacing what is there, with normal permissions
  // (restoredMode: the owner may write them), except working files that
  // already hold the same bytes with the same permission bits (all but the
  // write bits: samePermissionBits; the digest cache spares reading
  // unchanged ones), which are left as they are. Snapshot files are only
  // ever read. A symbolic link in the way is replaced
  // by the real directory or file, so nothing outside the working folder is
  // written. Creates a missing working folder. Fails with GeneralError
  // "Version metadata not found for <version>" or "Snapshot integrity check
  // failed: <first problem>" ("missing <path>" or "hash mismatch <path>", in
  // record order) with the working folder untouched; a failure
  // while copying leaves it partly restored.
  // Progress comes in two phases, "Checking v<version>" (the check;
  // cancelling it stops the restore with OperationCancelled before anything
  // is touched) and "Restoring files" (not cancellable: once the working
  // folder is being changed, the restore finishes).
  // With `scannedFiles`, the working folder's files as a change scan made
  // under the project lock held since saw them (see backupWorkingTree) are
  // taken instead of walking it again, with the digests that scan knew. With
  // `record`, the record of `version` read under that same lock is taken
  // instead of reading it again. With `guard` (made from that scan), files
  // are replaced and stray files removed through it, so that one another
  // program changed since the scan is not lost (WorkingFileGuard).
  void restoreSnapshot(const std::string& projectId, const std::string& version,
                       const std::filesystem::path& workingPath, const WorkControl& control = {},
                       const std::vector<ScannedFile>* scannedFiles = nullptr,
                       const VersionModel* record = nullptr, WorkingFileGuard* guard = nullptr) const;

  // Throws away uncommitted work: backs up what differs from `version` (see
  // backupWorkingTree), then restoreSnapshot. Returns the backup, or nullopt
  // when the folder had no change to keep. When the version has no record or
  // the backup cannot be made, fails with that error and the working folder is
  // untouched. `beforeRestore` runs between the backup and the first working
  // file written (the caller records its plan there). Files another program
  // changed after the backup's scan are left or kept (WorkingFileGuard);
  // `meanwhile` receives what happened.
  using BeforeRestore = std::function<void(const std::optional<WorkingTreeBackup>&)>;
  std::optional<WorkingTreeBackup> cleanWorkingTree(const std::string& projectId, const std::string& version,
                                                    const std::filesystem::path& workingPath,
                                                    const BeforeRestore& beforeRestore = {},
                                                    ConcurrentChanges* meanwhile = nullptr) const;

  // Deletes every snapshot higher than `version` and returns the rest,
  // ascending. Fails with FormatError before deleting anything when `version`
  // is not valid; a listing failure leaves earlier deletions done.
  std::vector<VersionModel> discardVersionsAfter(const std::string& projectId, const std::string& version) const;

  // Deletes "versions/<version>" with everything in it (links are removed, not
  // followed); a version that does not exist is not an error. The directory is
  // first renamed to a hidden trash name, so the version is gone from the
  // catalogue at once and never listed half deleted. The current version is
  // not protected here.
  void deleteVersion(const std::string& projectId, const std::string& version) const;

  // Renames, as deleteVersion does, every version directory named as a
  // version higher than `version` (a valid version) to a trash name, without
  // reading their records (the versions a rollback discards), and returns
  // where they went, for the caller to remove (removeAbandonedTree) when it
  // suits it; the next recovery removes what is left. Fails with FormatError
  // before renaming anything when `version` is not valid.
  std::vector<std::filesystem::path> trashVersionsAbove(const std::string& projectId,
                                                        const std::string& version) const;

  // Keeps the newest `keep` versions (the protected version counts among the
  // kept ones and is never deleted), deleting the oldest others first:
  // exactly the versions versionsBeyondNewest lists.
  void pruneVersions(const std::string& projectId, int keep, const std::string& protectedVersion) const;

  // Deletes every version other than the protected one created strictly
  // before now minus `maxAge`: exactly the versions versionsOlderThan lists.
  void pruneVersionsOlderThan(const std::string& projectId, std::chrono::microseconds maxAge,
                              const std::string& protectedVersion) const;

  // The versions pruneVersions would delete now, ascending. Writes nothing.
  std::vector<VersionModel> versionsBeyondNewest(const std::string& projectId, int keep,
                                                 const std::string& protectedVersion) const;

  // The versions pruneVersionsOlderThan would delete now, ascending. Writes
  // nothing.
  std::vector<VersionModel> versionsOlderThan(const std::string& projectId, std::chrono::microseconds maxAge,
                                              const std::string& protectedVersion) const;

 private:
  // "versions/<version>" of the project, not created; GeneralError unless
  // `version` is one plain path segment.
  static std::filesystem::path versionDir(const std::string& projectId, const std::string& version);

  // The snapshot steps shared by createSnapshot and createFirstSnapshot:
  // assembles `finalDir` under a hidden name beside it and renames it into
  // place. `previousVersion` gives the version to share files with and to
  // compare against. With `recordCopyFile`, the new record's binary copy is
  // written there (see readVersionRecordCopy).
  VersionModel buildSnapshot(const std::filesystem::path& finalDir, const std::filesystem::path& workingPath,
                             const std::string& message, const std::vector<std::string>& completedGoalIds,
                             const SnapshotOptions& options,
                             const std::function<std::optional<VersionModel>()>& previousVersion,
                             const std::optional<std::filesystem::path>& recordCopyFile) const;

  // The catalogue, ascending, as each version with its record where it had
  // to be read (see listVersionNames; `known`, a record read from its
  // directory under the project lock held since, is not read again). With
  // `upTo`, directories named as a higher version are left out unread.
  std::vector<std::pair<std::string, std::optional<VersionModel>>> checkedCatalogue(
      const std::string& projectId, const VersionModel* known, const std::optional<SemanticVersion>& upTo) const;

  // loadVersion without the binary copy: always decodes the record file.
  // Listings use it, so that reading many records does not churn the copy.
  std::optional<VersionModel> readVersionFile(const std::string& projectId, const std::string& version) const;

  // The last record listVersions would return (nullopt for none), failing as
  // listVersions would. Only the highest record is read, and not even that
  // one when it is `known` (see checkedCatalogue), so a commit reads no
  // record beyond the one it scanned against however many versions there are.
  std::optional<VersionModel> highestVersion(const std::string& projectId,
                                             const VersionModel* known = nullptr) const;

  Clock now_;
  FileClock fileNow_;
  ThreadPool* pool_;
};

}  // namespace kivo
