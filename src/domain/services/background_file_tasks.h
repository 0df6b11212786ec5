#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/file_hashes.h"

namespace kivo {

// One entry of a scan: `sizeBytes` for added and modified files, `hash` (the
// current digest) for modified files only.
struct BackgroundFileChange {
  std::string path;
  std::optional<std::int64_t> sizeBytes;
  std::optional<std::string> hash;

  bool operator==(const BackgroundFileChange&) const = default;
};

struct ChangeScanRequest {
  std::filesystem::path workingPath;
  FileHashes baselineHashes;  // digests of the version compared with; empty for none
  std::vector<std::string> ignorePatterns;
};

struct ChangeScanResult {
  std::vector<BackgroundFileChange> added;
  std::vector<BackgroundFileChange> modified;
  std::vector<BackgroundFileChange> deleted;

  bool operator==(const ChangeScanResult&) const = default;
};

struct SnapshotCopyRequest {
  std::filesystem::path workingPath;
  std::filesystem::path destinationPath;  // the new snapshot's "files" directory; must exist
  std::vector<std::string> ignorePatterns;
  std::vector<std::string> excludedPaths;  // deselected changes; duplicates count once
  std::optional<std::filesystem::path> previousFilesPath;  // source of carried-over files
};

struct SnapshotCopyResult {
  FileHashes hashes;  // every stored file, in the order stored
  std::int64_t fileCount = 0;
  std::int64_t totalSizeBytes = 0;

  bool operator==(const SnapshotCopyResult&) const = default;
};

struct SnapshotVerifyRequest {
  std::filesystem::path filesPath;  // a snapshot's "files" directory
  FileHashes expectedHashes;        // as recorded in the version record
};

struct DirectoryUsageResult {
  std::int64_t bytes = 0;
  std::int64_t files = 0;

  bool operator==(const DirectoryUsageResult&) const = default;
};

// The bulk file jobs of the engine. Each runs synchronously on the calling
// thread (callers run them on a worker thread), keeps no state, closes every
// handle it opened however it ends, and may run concurrently with any other.
// A job that fails stops where it is and leaves what it already wrote.
//
// Folders are walked without following symbolic links; only regular files
// count, in the file system's listing order, and ignored directories are not
// entered (see walkFiles).
class BackgroundFileTasks {
 public:
  // Compares the working folder's non-ignored files with the baseline digests.
  // A file unknown to the baseline is added (with its size; it is not read); a
  // known one is read and reported modified (with size and new digest) when its
  // digest differs; every baseline path not seen, in baseline order, is deleted
  // (so is a baseline path that is now ignored). Names that are not valid UTF-8
  // are reported as they are. Fails with GeneralError "Working directory does
  // not exist: <path>" when the working folder is not a directory, or with
  // std::filesystem::filesystem_error when a directory or file cannot be read.
  static ChangeScanResult scanChanges(const ChangeScanRequest& request);

  // Fills `destinationPath` with the snapshot's files and returns their digests.
  // First, when `previousFilesPath` is given and `excludedPaths` is not empty,
  // every excluded path that is a regular file in the previous snapshot is
  // carried over (ignore rules do not apply; an excluded path that is missing
  // there or is not a safe relative path is skipped). Then every non-ignored,
  // non-excluded working file is copied. Each file is read once: the digest and
  // the size recorded are those of the very bytes written, so the record always
  // matches the stored copy even when the source changes meanwhile. Copies keep
  // the permission bits and the modification time of their source.
  // Fails with GeneralError "Unsupported file name: <name>" (invalid bytes shown
  // as U+FFFD) when a file to store has a relative path that is not valid UTF-8
  // or not a safe relative path, since no record could hold it; fails with
  // std::filesystem::filesystem_error when anything cannot be read or written.
  static SnapshotCopyResult copySnapshotFiles(const SnapshotCopyRequest& request);

  // Checks every recorded file, in record order: "missing <path>" when there is
  // no regular file at the path (a symbolic link anywhere on the way counts as
  // missing: nothing outside `filesPath` is read), "hash mismatch <path>" when
  // its digest differs. Files not in the record are not looked at. Returns the
  // problems, empty when all is well. Fails with GeneralError "Unsafe file path
  // in recorded file hashes: <path>" before reading anything when a recorded
  // path is not a safe relative path, and with
  // std::filesystem::filesystem_error when an existing file cannot be read.
  static std::vector<std::string> verifySnapshotFiles(const SnapshotVerifyRequest& request);

  // The number and total size of the regular files below `directory`
  // (directories are not counted). Fails with
  // std::filesystem::filesystem_error when it does not exist or cannot be listed.
  static DirectoryUsageResult calculateDirectoryUsage(const std::filesystem::path& directory);

  // The SHA-256 digest of a file's bytes, streamed in chunks, as 64 lowercase
  // hexadecimal characters. Fails with std::filesystem::filesystem_error.
  static std::string hashFile(const std::filesystem::path& file);
};

}  // namespace kivo

template <>
struct std::hash<kivo::BackgroundFileChange> {
  std::size_t operator()(const kivo::BackgroundFileChange& c) const noexcept {
    std::size_t seed = std::hash<std::string>{}(c.path);
    seed = seed * 31 + std::hash<std::optional<std::int64_t>>{}(c.sizeBytes);
    return seed * 31 + std::hash<std::optional<std::string>>{}(c.hash);
  }
};

template <>
struct std::hash<kivo::ChangeScanResult> {
  std::size_t operator()(const kivo::ChangeScanResult& r) const noexcept {
    std::size_t seed = 0;
    for (const auto* list : {&r.added, &r.modified, &r.deleted}) {
      seed = seed * 31 + list->size();
      for (const auto& change : *list) seed = seed * 31 + std::hash<kivo::BackgroundFileChange>{}(change);
    }
    return seed;
  }
};

template <>
struct std::hash<kivo::SnapshotCopyResult> {
  std::size_t operator()(const kivo::SnapshotCopyResult& r) const noexcept {
    std::size_t seed = std::hash<kivo::FileHashes>{}(r.hashes);
    seed = seed * 31 + std::hash<std::int64_t>{}(r.fileCount);
    return seed * 31 + std::hash<std::int64_t>{}(r.totalSizeBytes);
  }
};

template <>
struct std::hash<kivo::DirectoryUsageResult> {
  std::size_t operator()(const kivo::DirectoryUsageResult& r) const noexcept {
    return std::hash<std::int64_t>{}(r.bytes) * 31 + std::hash<std::int64_t>{}(r.files);
  }
};
