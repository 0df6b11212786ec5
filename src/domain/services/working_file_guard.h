#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/filesystem/file_hashes.h"
#include "core/platform/file_handle.h"
#include "core/platform/file_status.h"
#include "domain/services/snapshot_backup.h"

namespace kivo {

class Vault;

struct ScannedFile;

// What other programs did to the working files an operation replaced or
// removed after its backup's scan had looked at them.
struct ConcurrentChanges {
  // Files that were no longer what the scan saw when their turn came: left as
  // they are, so that their newer bytes stay in the working folder.
  std::vector<std::string> left{};
  // The bytes written to a file while it was being replaced or removed, kept
  // as a backup of its own (listed like any backup); nothing when none were.
  std::optional<WorkingTreeBackup> backup{};

  bool empty() const { return left.empty() && !backup; }
};

// Replaces and removes the files of a working folder for a restore that
// follows a backup (rollback, clean, restoring chosen files or a backup),
// without losing what another program (an editor's autosave, a log writer)
// wrote to them after the backup's scan.
//
// Right before a file is replaced or removed it is opened read-only and its
// status compared with what the scan saw (size, modification and status
// change times, inode, device; the digest too when the scan saw it so young
// that a later write may have kept its status, see DigestCache). A file that
// changed is left as it is and reported. One that did not is replaced by a
// temporary copy renamed over it (or unlinked), and its status is read again
// through the open descriptor: bytes written in between are copied from the
// descriptor into a backup of their own, and the descriptor is held so that
// finish() copies what is written to it later too (so is that of a file
// written in the last DigestCache::kRacyMarginNs, whose writer may only have
// paused; up to 256 of those). A path the scan did not
// see is written only when nothing is there (or the backup holds what is).
//
// A program that keeps the old file open and first writes to it after it was
// replaced writes into a file no longer in the folder: only what it wrote
// before finish() is kept.
//
// replace() and remove() are thread-safe; the scan's list must outlive the
// guard.
class WorkingFileGuard {
 public:
  // `seen` lists the working folder's files as the scan before the backup
  // saw them, `scannedFromNs` is a time before that scan (DigestCache::nowNs)
  // and `backup` what the backup holds (nothing for none). Only `seen` is
  // kept by reference; `vault`, whose backups folder and clock it uses, must
  // outlive it.
  WorkingFileGuard(Vault& vault, std::string projectId, std::string baseVersion, std::filesystem::path workingPath,
                   const std::vector<ScannedFile>& seen, std::int64_t scannedFromNs,
                   const std::optional<WorkingTreeBackup>& backup);
  ~WorkingFileGuard();
  WorkingFileGuard(const WorkingFileGuard&) = delete;
  WorkingFileGuard& operator=(const WorkingFileGuard&) = delete;

  // Replaces the working file at `relative` (its directories real ones, see
  // makeRealParents) with the stored copy `storedCopy`, as
  // replaceWithStoredCopy does, unless it changed since the scan. A
  // directory in the way fails with the platform's error.
  void replace(const std::filesystem::path& storedCopy, const std::string& relative);

  // Removes the regular file or link at `relative` unless it changed since
  // the scan. Returns whether it was removed.
  bool remove(const std::string& relative);

  // Whether a file was left so far: the folder then still holds work that
  // differs from what the operation restored.
  bool leftAny();

  // Copies what was written since to the files whose writers were seen at
  // work, publishes their backup and returns what happened. Call once, when
  // the operation is done.
  ConcurrentChanges finish();

 private:
  struct Held {
    std::string relative;
    UniqueFd fd;
    EntryStatus copied;  // the status when its bytes were last copied
  };
  enum class Look { absent, other, unchanged, changed };

  Look look(const std::string& relative, const UniqueFd& fd, const EntryStatus& now) const;
  std::optional<std::string> knownDigest(const std::string& relative) const;
  void keepWritten(const std::string& relative, UniqueFd fd, const EntryStatus& before);
  void copyToBackup(const std::string& relative, const UniqueFd& fd, const EntryStatus& status);

  Vault* vault_;
  std::string projectId_;
  std::string baseVersion_;
  std::filesystem::path workingPath_;
  std::int64_t scannedFromNs_;
  std::unordered_map<std::string_view, const ScannedFile*> seen_;
  FileHashes backupDigests_;                  // of what the backup holds
  std::vector<std::string> backupModified_{};  // its files the base version holds too

  std::mutex mutex_;  // guards what follows
  std::vector<std::string> left_;
  std::vector<Held> held_;
  std::optional<std::filesystem::path> staging_;
  WorkingTreeBackup written_;
};

}  // namespace kivo
