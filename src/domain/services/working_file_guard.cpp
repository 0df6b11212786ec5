#include "domain/services/working_file_guard.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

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
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"
#include "domain/services/working_file_copy.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool sameStatus(const FileStat& seen, const struct stat& now) {
  return seen.sizeBytes == now.st_size && seen.mtimeNs == nanoseconds(now.st_mtim) &&
         seen.ctimeNs == nanoseconds(now.st_ctim) && seen.inode == now.st_ino && seen.device == now.st_dev;
}

// Whether bytes were written to an open file between two looks. Replacing or
// unlinking its name changes its status change time, so only the size and
// the modification time tell.
bool written(const struct stat& before, const struct stat& after) {
  return before.st_size != after.st_size || nanoseconds(before.st_mtim) != nanoseconds(after.st_mtim);
}

struct stat statOf(int fd, const fs::path& path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) throwErrno("cannot read file status", path);
  return status;
}

// The stored copy `source` as a new file of a unique temporary name beside
// `target`, with normal permissions (restoredMode). Returns its path.
fs::path temporaryCopy(const fs::path& source, const fs::path& target) {
  const OpenFile stored = openRegular(AT_FDCWD, source.c_str(), source);
  const fs::path temp = uniqueTempPath(target);
  try {
    UniqueFd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) throwErrno("cannot create file", temp);
    copyContents(stored, source, out.get(), temp);
    if (::fchmod(out.get(), restoredMode(stored.second.st_mode)) != 0) throwErrno("cannot set file permissions", temp);
    out.close(temp);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  return temp;
}

// Descriptors held of replaced files that were written shortly before,
// beyond those seen written meanwhile (always held).
constexpr std::size_t kWatchedRecentFiles = 256;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_ino == b.st_ino && a.st_dev == b.st_dev; }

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
                                              const struct stat& now) const {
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
  return stream(fd.get(), workingPath_ / relative).digest == *known ? Look::unchanged : Look::changed;
}

void WorkingFileGuard::replace(const fs::path& storedCopy, const std::string& relative) {
  const fs::path target = workingPath_ / relative;
  UniqueFd fd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok() && errno == ENOENT) {
    // Nothing there: the copy is renamed in without replacing, so that a
    // file made meanwhile is never replaced unseen (where the file system
    // cannot refuse, a file made in that instant is replaced).
    const fs::path temp = temporaryCopy(storedCopy, target);
    int placed = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    int error = errno;
    if (placed != 0 && (error == EINVAL || error == ENOSYS)) {
      placed = ::rename(temp.c_str(), target.c_str());
      error = errno;
    }
    if (placed == 0) return;
    ::unlink(temp.c_str());
    if (error != EEXIST) throwErrno("cannot create file", target, error);
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return;
  }
  const std::optional<struct stat> before = fd.ok() ? std::optional(statOf(fd.get(), target)) : std::nullopt;
  if (!before || !S_ISREG(before->st_mode)) {
    replaceWithStoredCopy(storedCopy, target);  // a link holds no bytes; a directory fails there
    return;
  }
  if (look(relative, fd, *before) == Look::changed) {
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return;
  }
  const fs::path temp = temporaryCopy(storedCopy, target);
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    // A file system without exchange: replaced in one rename.
    const int error = errno;
    if ((error != EINVAL && error != ENOSYS) || ::rename(temp.c_str(), target.c_str()) != 0) {
      ::unlink(temp.c_str());
      throwErrno("cannot replace file", target, error);
    }
    keepWritten(relative, std::move(fd), *before);
    return;
  }
  // The temporary name now holds what was at the path. When a program put
  // another file there since the look (an editor saving by rename), it goes
  // back.
  struct stat displaced {};
  const bool ours = ::lstat(temp.c_str(), &displaced) == 0 && sameFile(displaced, *before);
  if (!ours && ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    throwErrno("cannot put back file", target);
  }
  ::unlink(temp.c_str());
  if (!ours) {
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return;
  }
  keepWritten(relative, std::move(fd), *before);
}

bool WorkingFileGuard::remove(const std::string& relative) {
  const fs::path target = workingPath_ / relative;
  UniqueFd fd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok() && errno == ENOENT) return false;
  std::error_code ignored;  // a file that cannot be removed stays
  const std::optional<struct stat> before = fd.ok() ? std::optional(statOf(fd.get(), target)) : std::nullopt;
  if (!before || !S_ISREG(before->st_mode)) return fs::remove(target, ignored);
  if (look(relative, fd, *before) == Look::changed) {
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return false;
  }
  // Moved aside first, so that a file put there since the look is seen and
  // put back instead of removed.
  const fs::path aside = uniqueTempPath(target);
  if (::rename(target.c_str(), aside.c_str()) != 0) return false;
  struct stat moved {};
  if (::lstat(aside.c_str(), &moved) != 0 || !sameFile(moved, *before)) {
    if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0 &&
        ::rename(aside.c_str(), target.c_str()) != 0) {
      throwErrno("cannot put back file", target);
    }
    const std::lock_guard hold(mutex_);
    left_.push_back(relative);
    return false;
  }
  ::unlink(aside.c_str());
  keepWritten(relative, std::move(fd), *before);
  return true;
}

void WorkingFileGuard::keepWritten(const std::string& relative, UniqueFd fd, const struct stat& before) {
  const struct stat after = statOf(fd.get(), workingPath_ / relative);
  const bool wrote = written(before, after);
  // A file written shortly before may have a writer that paused: it is
  // watched until the operation ends as well.
  const bool recent = nanoseconds(after.st_mtim) >= DigestCache::nowNs() - DigestCache::kRacyMarginNs;
  if (!wrote && !recent) return;
  const std::lock_guard hold(mutex_);
  if (wrote) copyToBackup(relative, fd.get(), after);
  if (wrote || held_.size() < kWatchedRecentFiles) held_.push_back({relative, std::move(fd), after});
}

void WorkingFileGuard::copyToBackup(const std::string& relative, int fd, const struct stat& status) {
  if (!staging_) {
    written_.createdAt = vault_->now();
    written_.baseVersion = baseVersion_;
    const fs::path backups = vault_->paths().getProjectDir(projectId_) / kBackupsDirName;
    const std::string name = backupName(written_.createdAt);
    written_.directory = backups / name;
    staging_ = backups / ("." + name + "." + uuidV4() + ".tmp");
  }
  const fs::path copy = *staging_ / "files" / relative;
  fs::create_directories(copy.parent_path());
  const OpenFile source{UniqueFd(::dup(fd)), status};
  if (!source.first.ok()) throwErrno("cannot read file", workingPath_ / relative);
  const Streamed copied = writeCopy(source, workingPath_ / relative, AT_FDCWD, copy.string(), copy,
                                    storedMode(status.st_mode));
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
    const struct stat now = statOf(held.fd.get(), workingPath_ / held.relative);
    if (written(held.copied, now)) copyToBackup(held.relative, held.fd.get(), now);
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
