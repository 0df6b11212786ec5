#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/baseline_digests.h"
#include "core/filesystem/file_hashes.h"
#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/platform/file_handle.h"
#include "core/support/work_progress.h"
#include "domain/services/file_change.h"

namespace kivo {

class Vault;

// Makes `newName` in the directory open as `newDir` a hard link to `oldName`
// in the directory open as `oldDir`, as linkat without flags (a symbolic link
// is linked itself, never followed). Returns 0, or the errno value of the
// failure (where the file system has no hard links the callers copy).
// Thread-safe.
using HardLinkFunction =
    std::function<int(const UniqueFd& oldDir, const char* oldName, const UniqueFd& newDir, const char* newName)>;
int hardLink(const UniqueFd& oldDir, const char* oldName, const UniqueFd& newDir, const char* newName);

// A working file as one walk saw it.
struct ScannedFile {
  std::string path;
  FileStat stat;
  // Its SHA-256 digest when known (trusted from the digest cache, or read in
  // that job after `stat` was taken); empty when the job did not need it.
  std::string digest{};
};

struct ChangeScanRequest {
  std::filesystem::path workingPath;
  BaselineDigests baseline;  // digests of the version compared with; empty for none
  IgnoreRules ignoreRules{};
  // The working folder's digest cache file (DigestCache::locationFor); none
  // reads every file the baseline knows.
  std::optional<std::filesystem::path> digestCache = std::nullopt;
  // When set, receives every walked file in walk order, with the digest the
  // scan knows for it (baseline files only: new files are not read), so that
  // a snapshot can be made of exactly what the scan saw without a second walk.
  std::vector<ScannedFile>* files = nullptr;
};

// A stored snapshot whose files a new one may share instead of copying them.
struct LinkSource {
  std::filesystem::path filesPath;  // its "files" directory
  BaselineDigests digests;          // its recorded digests
};

// (Every member is initialised so designated initialisers may name only the
// values given.)
struct SnapshotCopyRequest {
  std::filesystem::path workingPath{};
  std::filesystem::path destinationPath{};  // the new snapshot's "files" directory; must exist
  IgnoreRules ignoreRules{};
  std::vector<std::string> excludedPaths{};  // deselected changes; duplicates count once
  std::optional<std::filesystem::path> previousFilesPath = std::nullopt;  // source of carried-over files
  // As in ChangeScanRequest.
  std::optional<std::filesystem::path> digestCache = std::nullopt;
  // The previous snapshot: a file with its recorded digest whose stored copy
  // is what a copy made now would be is stored as a hard link to that copy.
  std::optional<LinkSource> linkSource = std::nullopt;
  HardLinkFunction link = hardLink;
  // When set, the walk is also a change scan: it receives the working folder
  // against the digests of `linkSource` (every file added without one)
  // exactly as scanChanges reports it, ignored tally included, and each file
  // is stored as the walk reaches it rather than after a walk of its own.
  // An excluded file is read only when that scan would read it.
  ChangeSummary* changes = nullptr;
  // Progress ("Copying files": the walked files that are stored, and their
  // sizes) and cancellation, checked after every file.
  WorkControl control{};
};

struct SnapshotCopyResult {
  FileHashes hashes;  // every stored file, in the order stored
  std::int64_t fileCount = 0;
  std::int64_t totalSizeBytes = 0;

  bool operator==(const SnapshotCopyResult&) const = default;
};

struct SnapshotVerifyRequest {
  std::filesystem::path filesPath;  // a snapshot's "files" directory
  BaselineDigests expectedHashes;   // as recorded in the version record
  std::int64_t recordedBytes = 0;   // the record's total size, for progress
};

// A recorded file of a snapshot that does not hold its recorded digest.
struct DamagedFile {
  std::string path;      // as recorded
  bool missing = false;  // no regular file there; otherwise its digest differs
  // The stored file whose digest differs (0 and 0 when missing): snapshots
  // that share it report it each.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const DamagedFile&) const = default;
};

// How a verification reports a damaged file: "missing <path>" or "hash
// mismatch <path>".
std::string problemText(const DamagedFile& file);

// Hands the snapshots to verify to a job one at a time: calls `add` for
// each, in order, so that only the ones being checked are held.
using SnapshotVerifyFeed = std::function<void(const std::function<void(SnapshotVerifyRequest)>& add)>;

// The bulk file jobs of the engine. Each runs synchronously: the call
// returns when the job is done (callers run it on a worker thread, never on a
// worker of the vault's pool), spreading its reading, hashing and copying
// over the pool of `vault`, whose folder it never walks into. A job keeps no state,
// closes every handle it opened however it ends, and may run concurrently
// with any other. Results are
// exactly those of handling the files one by one in walk order, failures
// included: a job that fails raises the error of the earliest file that
// failed, stops, and leaves what it already wrote.
//
// Folders are walked without following symbolic links; only regular files
// count, in the file system's listing order, and ignored directories are not
// entered (see walkFiles).
//
// With a digest cache (see DigestCache), a working file whose status matches
// its trusted entry is not read; the jobs that walk a working folder update
// the cache for every file they saw (a damaged or missing cache is rebuilt).
class FileJobs {
 public:
  // Compares the working folder's non-ignored files with the baseline digests.
  // A file unknown to the baseline is added (with its size; it is not read); a
  // known one is read (unless the cache vouches for it) and reported modified
  // (with size and new digest) when its digest differs; every baseline path not seen, in baseline order, is deleted
  // (so is a baseline path that is now ignored). Names that are not valid UTF-8
  // are reported as they are. Fails with GeneralError "Working directory does
  // not exist: <path>" when the working folder is not a directory, or with
  // std::filesystem::filesystem_error when a directory or file cannot be read.
  static ChangeSummary scanChanges(const ChangeScanRequest& request, Vault& vault);

  // Fills `destinationPath` with the snapshot's files and returns their digests.
  // First, when `previousFilesPath` is given and `excludedPaths` is not empty,
  // every excluded path that is a regular file in the previous snapshot is
  // carried over (ignore rules do not apply; an excluded path that is missing
  // there or is not a safe relative path is skipped). Then every non-ignored,
  // non-excluded working file is stored. Each copied file is read once: the
  // digest and the size recorded are those of the very bytes written, so the
  // record always matches the stored copy even when the source changes
  // meanwhile. Copies are read-only: they keep the read and execute bits of
  // their source (storedMode) and its modification time.
  //
  // The working folder is walked first, so that progress knows its totals,
  // unless `changes` is set (progress then counts files against the
  // previous snapshot's); the walk and the copy stop with
  // OperationCancelled when `control` asks. The files of one directory are
  // stored by one task of the pool, which also makes the directory, so that
  // directories are made and filled in parallel.
  //
  // Sharing: a carried-over file is a hard link to the previous copy (read
  // once for its digest) when that copy is read-only; a copy stored writable
  // (by an older Kivo) is copied instead. With `linkSource`, a working file
  // whose digest equals that of its stored copy there, when that copy has the
  // mode a copy made now would get (canShareStoredCopy), is a hard link to
  // that copy, which then keeps its own modification time: a file whose
  // digest is known (the cache vouches for it, or the scan read it) is not
  // opened at all; another one whose size and mode match is hashed first and
  // copied only when it differs. Where a link cannot be
  // made (another file system, the link limit, any error of `link`), the
  // file is copied. Stored files are never written after they are complete,
  // so shared ones stay as they were.
  // Fails with GeneralError "Unsupported file name: <name>" (invalid bytes shown
  // as U+FFFD) when a file to store has a relative path that is not valid UTF-8
  // or not a safe relative path, since no record could hold it; fails with
  // std::filesystem::filesystem_error when anything cannot be read or written.
  static SnapshotCopyResult copySnapshotFiles(const SnapshotCopyRequest& request,
                                              Vault& vault);

  // Checks every recorded file, in record order: "missing <path>" when there is
  // no regular file at the path (a symbolic link anywhere on the way counts as
  // missing: nothing outside `filesPath` is read), "hash mismatch <path>" when
  // its digest differs. Files not in the record are not looked at. Returns the
  // problems, empty when all is well. Fails with GeneralError "Unsafe file path
  // in recorded file hashes: <path>" before reading anything when a recorded
  // path is not a safe relative path, and with
  // std::filesystem::filesystem_error when an existing file cannot be read.
  static std::vector<std::string> verifySnapshotFiles(const SnapshotVerifyRequest& request,
                                                      Vault& vault);

  // verifySnapshotFiles on each request, in one run that reads every distinct
  // stored file (same device and inode) once: every recorded path of every
  // snapshot that shares a file gets that file's result. Returns one problem
  // list per request, in request order; fails as verifySnapshotFiles. Reports
  // progress ("Verifying snapshots": snapshots checked) and stops with
  // OperationCancelled when `control` asks.
  static std::vector<std::vector<std::string>> verifySnapshots(const std::vector<SnapshotVerifyRequest>& requests,
                                                               const WorkControl& control,
                                                               Vault& vault);

  // The same check with the findings as records: per request, in record
  // order, every recorded file that is missing or whose digest differs, with
  // the stored file it found. Fails as verifySnapshotFiles.
  static std::vector<std::vector<DamagedFile>> findDamagedFiles(const std::vector<SnapshotVerifyRequest>& requests,
                                                                const WorkControl& control,
                                                                Vault& vault);

  // findDamagedFiles on the `snapshots` requests `feed` hands over, each
  // taken as it comes and let go once its files are checked: memory holds
  // the request being read, the one being checked, and 40-odd bytes per
  // distinct stored file. A request with an unsafe recorded path fails
  // before any of its files is read.
  static std::vector<std::vector<DamagedFile>> findDamagedFiles(const SnapshotVerifyFeed& feed,
                                                                std::int64_t snapshots,
                                                                const WorkControl& control, Vault& vault);

  // The SHA-256 digest of a file's bytes, streamed in chunks, as 64 lowercase
  // hexadecimal characters. Fails with std::filesystem::filesystem_error.
  static std::string hashFile(const std::filesystem::path& file);
};

}  // namespace kivo

template <>
struct std::hash<kivo::SnapshotCopyResult> {
  std::size_t operator()(const kivo::SnapshotCopyResult& r) const noexcept {
    std::size_t seed = std::hash<kivo::FileHashes>{}(r.hashes);
    seed = seed * 31 + std::hash<std::int64_t>{}(r.fileCount);
    return seed * 31 + std::hash<std::int64_t>{}(r.totalSizeBytes);
  }
};
