#include "domain/services/working_file_guard.h"

#include <algorithm>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/file_clone.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/regular_files.h"
#include "core/filesystem/remove_tree.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"
#include "domain/services/working_file_copy.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

bool sameStatus(const FileStat& seen, const EntryStatus& now) {
  return seen.sizeBytes == now.sizeBytes && seen.mtimeNs == now.modifiedNs && seen.ctimeNs == now.changedNs &&
         seen.inode == now.fileId && seen.device == now.device;
}

// Whether bytes were written to an open file between two looks. Replacing or
// unlinking its name changes its status change time, so only the size and
// the modification time tell.
bool written(const EntryStatus& before, const EntryStatus& after) {
  return before.sizeBytes != after.sizeBytes || before.modifiedNs != after.modifiedNs;
}

EntryStatus statOf(const UniqueFd& fd, const fs::path& path) {
  EntryStatus status;
  if (!statusOf(fd.get(), status)) throwErrno("cannot read file status", path);
  return status;
}

// The file at `path`, opened to be looked at without following a link or
// blocking on a special file.
UniqueFd openToLook(const fs::path& path) { return openFile(path, kOpenRead | kOpenNoFollow | kOpenNonBlocking); }

// The stored copy `source` as a new file of a unique temporary name beside
// `target`, with normal permissions (restoredMode). Returns its path.
fs::path temporaryCopy(const fs::path& source, const fs::path& target) {
  const OpenFile stored = openRegular(source);
  const fs::path temp = uniqueTempPath(target);
  try {
    UniqueFd out = openFile(temp, kOpenWrite | kOpenCreate | kOpenExclusive | kOpenNoFollow, 0600);
    if (!out.ok()) throwErrno("cannot create file", temp);
    copyContents(stored, source, out, temp);
    if (!setPermissions(out.get(), restoredMode(stored.second.mode))) throwErrno("cannot set file permissions", temp);
    out.close(temp);
  } catch (...) {
    removePath(temp);
    throw;
  }
  return temp;
}

// Descriptors held of replaced files that were written shortly before,
// beyond those seen written meanwhile (always held).
constexpr std::size_t kWatchedRecentFiles = 256;

bool sameFile(const EntryStatus& a, const EntryStatus& b) { return a.sameFile(b); }

// Renames `temp` over `target`, which `held` holds open. Where an open file
// blocks that (see kOpenFilesMayBlockRenames) it is closed and tried again.
bool renameOverHeld(const fs::path& temp, const fs::path& target, UniqueFd& held) {
  if (renamePath(temp, target)) return true;
  if (!kOpenFilesMayBlockRenames || (errno != EACCES && errno != EBUSY)) return false;
  held = UniqueFd();
  return renamePath(temp, target);
}

}  // namespace

WorkingFileGuard::WorkingFileGuard(Vault& vault, std::string projectId, std::string baseVersion, fs::path workingPath,
                                   const std::vector<ScannedFile>& seen, std::int64_t scannedFromNs,
                                   const std::optional<WorkingTreeBackup>& backup)
    : vault_(&vault),
      projectId_(std::move(projectId)),
      baseVersion_(std::move(baseVersion)),
      workingPath_(std::move(workingPath)),
      scannedFromNs_(scannedFromNs),
      backupDigests_(backup ? backup->digests : FileHashes()),
      backupModified_(backup ? backup->modified : std::vector<std::string>()) {
  seen_.reserve(seen.size());
  for (const ScannedFile& file : seen) seen_.emplace(file.path, &file);
}

WorkingFileGuard::~WorkingFileGuard() {
  try {
    finish();  // an operation that failed half way still keeps what was copied
  } catch (...) {
  }
}

std::optional<std::string> WorkingFileGuard::knownDigest(const std::string& relative) const {
  if (const std::string* digest = backupDigests_.find(relative)) return *digest;
  const auto seen = seen_.find(relative);
  if (seen != seen_.end() && !seen->second->digest.empty()) return seen->second->digest;
  return std::nullopt;
}

WorkingFileGuard::Look WorkingFileGuard::look(const std::string& relative, const UniqueFd& fd,
                                              const EntryStatus& now) const {
  const auto seen = seen_.find(relative);
  if (seen != seen_.end()) {
    const FileStat& was = seen->second->stat;
    if (!sameStatus(was, now)) return Look::changed;
    // A status seen this young may have been kept by a write in the same
    // timestamp tick: only the bytes tell.
    const std::int64_t doubtFrom = scannedFromNs_ - DigestCache::kRacyMarginNs;
    if (was.mtimeNs < doubtFrom && was.ctimeNs < doubtFrom) return Look::unchanged;
  }
  // Not seen by the scan (ignored, or new since): safe only when the backup
  // holds these bytes.
  const std::optional<std::string> known = knownDigest(relative);
  if (!known) return Look::changed;
  return stream(fd.get(), workingPath_ / pathFromText(relative)).digest == *known ? Look::unchanged : Look::changed;
}

void WorkingFileGuard::replace(const fs::path& storedCopy, const std::string& relative) {
  const fs::path target = workingPath_ / pathFromText(relative);
  UniqueFd fd = openToLook(target);
  if (!fd.ok() && errno == ENOENT) {
    // Nothing there: the copy is renamed in without replacing, so that a
    // file made meanwhile is never replaced unseen (where the file system
    // cannot refuse, a file made in that instant is replaced).
    const fs::path temp = temporaryCopy(storedCopy, target);
    bool placed = renameNoReplace(temp, target);
    int error = errno;
    if (!placed && (error == EINVAL || error == ENOSYS)) {
      placed = renamePath(temp, target);
      error = errno;
    }
    if (placed) return;
    removePath(temp);
    if (error != EEXIST) throwErrno("cannot create file", target, error);
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return;
  }
  const std::optional<EntryStatus> before = fd.ok() ? std::optional(statOf(fd, target)) : std::nullopt;
  if (!before || !before->isRegular()) {
    replaceWithStoredCopy(storedCopy, target);  // a link holds no bytes; a directory fails there
    return;
  }
  if (look(relative, fd, *before) == Look::changed) {
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return;
  }
  const fs::path temp = temporaryCopy(storedCopy, target);
  if (!exchangePaths(temp, target)) {
    // A file system without exchange: replaced in one rename.
    int error = errno;
    if (error == EINVAL || error == ENOSYS) error = renameOverHeld(temp, target, fd) ? 0 : errno;
    if (error != 0) {
      removePath(temp);
      throwErrno("cannot replace file", target, error);
    }
    keepWritten(relative, std::move(fd), *before);
    return;
  }
  // The temporary name now holds what was at the path. When a program put
  // another file there since the look (an editor saving by rename), it goes
  // back.
  EntryStatus displaced;
  const bool ours = statusAt(temp, displaced) && sameFile(displaced, *before);
  if (!ours && !exchangePaths(temp, target)) {
    throwErrno("cannot put back file", target);
  }
  removePath(temp);
  if (!ours) {
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return;
  }
  keepWritten(relative, std::move(fd), *before);
}

bool WorkingFileGuard::remove(const std::string& relative) {
  const fs::path target = workingPath_ / pathFromText(relative);
  UniqueFd fd = openToLook(target);
  if (!fd.ok() && errno == ENOENT) return false;
  std::error_code ignored;  // a file that cannot be removed stays
  const std::optional<EntryStatus> before = fd.ok() ? std::optional(statOf(fd, target)) : std::nullopt;
  if (!before || !before->isRegular()) return fs::remove(target, ignored);
  if (look(relative, fd, *before) == Look::changed) {
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return false;
  }
  // Moved aside first, so that a file put there since the look is seen and
  // put back instead of removed.
  const fs::path aside = uniqueTempPath(target);
  if (!renamePath(target, aside)) return false;
  EntryStatus moved;
  if (!statusAt(aside, moved) || !sameFile(moved, *before)) {
    if (!renameNoReplace(aside, target) && !renamePath(aside, target)) {
      throwErrno("cannot put back file", target);
    }
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return false;
  }
  removePath(aside);
  keepWritten(relative, std::move(fd), *before);
  return true;
}

void WorkingFileGuard::keepWritten(const std::string& relative, UniqueFd fd, const EntryStatus& before) {
  if (!fd.ok()) return;  // closed to be replaced: what is written to it now goes unseen
  const EntryStatus after = statOf(fd, workingPath_ / pathFromText(relative));
  const bool wrote = written(before, after);
  // A file written shortly before may have a writer that paused: it is
  // watched until the operation ends as well.
  const bool recent = after.modifiedNs >= DigestCache::nowNs() - DigestCache::kRacyMarginNs;
  if (!wrote && !recent) return;
  const std::lock_guard hold(mutex_);
  if (wrote) copyToBackup(relative, fd, after);
  if (wrote || held_.size() < kWatchedRecentFiles) held_.push_back({relative, std::move(fd), after});
}

void WorkingFileGuard::copyToBackup(const std::string& relative, const UniqueFd& fd, const EntryStatus& status) {
  if (!staging_) {
    written_.createdAt = vault_->now();
    written_.baseVersion = baseVersion_;
    const fs::path backups = vault_->paths().getProjectDir(projectId_) / kBackupsDirName;
    const std::string name = backupName(written_.createdAt);
    written_.directory = backups / name;
    staging_ = backups / ("." + name + "." + uuidV4() + ".tmp");
  }
  const fs::path copy = *staging_ / "files" / pathFromText(relative);
  fs::create_directories(copy.parent_path());
  const OpenFile source{duplicate(fd), status};
  if (!source.first.ok()) throwErrno("cannot read file", workingPath_ / pathFromText(relative));
  const Streamed copied = writeCopy(source, workingPath_ / pathFromText(relative), copy, storedMode(status.mode));
  if (!written_.digests.find(relative)) {
    const bool inBase = std::find(backupModified_.begin(), backupModified_.end(), relative) !=
                            backupModified_.end() ||
                        (seen_.contains(relative) && !seen_.at(relative)->digest.empty());
    (inBase ? written_.modified : written_.added).push_back(relative);
  }
  written_.digests.insertOrAssign(relative, copied.digest);
}

bool WorkingFileGuard::leftAny() {
  const std::lock_guard hold(mutex_);
  return !left_.empty();
}

ConcurrentChanges WorkingFileGuard::finish() {
  const std::lock_guard hold(mutex_);
  for (Held& held : held_) {
    const EntryStatus now = statOf(held.fd, workingPath_ / pathFromText(held.relative));
    if (written(held.copied, now)) copyToBackup(held.relative, held.fd, now);
  }
  held_.clear();
  ConcurrentChanges changes;
  std::sort(left_.begin(), left_.end());
  changes.left = std::exchange(left_, {});
  if (!staging_) return changes;
  const fs::path staging = *std::exchange(staging_, std::nullopt);
  try {
    atomicWrite(staging / "manifest.json", backupManifestText(written_), false);
    publishTree(staging, written_.directory);
  } catch (...) {
    std::error_code ignored;
    removeTree(staging, ignored);
    throw;
  }
  changes.backup = written_;
  return changes;
}

}  // namespace kivo
