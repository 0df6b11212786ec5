// Removing snapshots: one, all after a version, or old ones in bulk.
#include <algorithm>

#include "core/filesystem/path_rules.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "domain/services/version_service.h"

namespace fs = std::filesystem;

namespace kivo {

// Deletes each listed version above `version` and returns the records that stay, in listing order.
// `version` itself stays, since only a strictly greater one goes. It need not exist as a snapshot,
// but it must parse: a text that does not throws here, before the lock is taken or anything is
// deleted.
std::vector<VersionModel> VersionService::discardVersionsAfter(const std::string& projectId,
                                                               const std::string& version) const {
  const SemanticVersion limit = SemanticVersion::parse(version);
  // Held from the listing to the last delete, so no other holder of the project lock can add or
  // remove a version in between. deleteVersion takes the same lock again inside the loop, which
  // relies on VaultLock letting its holder nest it.
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  // The records that stay are the ones just listed: each listing decodes
  // every record, which for large projects is the bulk of the work.
  std::vector<VersionModel> remaining;
  for (auto& record : listVersions(projectId)) {
    // Compared as parsed versions, not as text: with "1.9.0" as the limit, "1.10.0" goes although
    // it sorts before it as a string.
    if (SemanticVersion::parse(record.version) > limit) {
      deleteVersion(projectId, record.version);
    } else {
      remaining.push_back(std::move(record));
    }
  }
  return remaining;
}

void VersionService::deleteVersion(const std::string& projectId, const std::string& version) const {
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  discardTree(versionDir(projectId, version));
}

// Works from directory names alone, so no snapshot record is decoded. The trees are only moved
// aside; the returned paths tell the caller where they are now.
std::vector<fs::path> VersionService::trashVersionsAbove(const std::string& projectId,
                                                         const std::string& version) const {
  const SemanticVersion limit = SemanticVersion::parse(version);
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  // Names are collected first and moved afterwards, because what a directory iterator shows of
  // entries renamed during the walk is unspecified.
  std::vector<std::string> doomed;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(VaultPaths::getVersionsDir(projectId), error)) {
    const std::string name = entry.path().filename().string();
    // Hidden names are snapshots still being built or removed, not finished versions.
    if (name.starts_with('.') || !isPlainSegment(name) || !entry.is_directory()) continue;
    try {
      if (limit < SemanticVersion::parse(name)) doomed.push_back(name);
    } catch (const FormatError&) {
      // not a version directory
    }
  }
  // A project without a versions directory has nothing to move and gives an empty result. `error`
  // covers only opening the directory; a failure while advancing throws out of the loop itself.
  if (error && error != std::errc::no_such_file_or_directory) {
    throw fs::filesystem_error("cannot list directory", VaultPaths::getVersionsDir(projectId), error);
  }
  std::vector<fs::path> trashed;
  for (const std::string& name : doomed) {
    if (auto trash = moveToTrash(versionDir(projectId, name))) trashed.push_back(std::move(*trash));
  }
  return trashed;
}

void VersionService::pruneVersions(const std::string& projectId, int keep,
                                   const std::string& protectedVersion) const {
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  for (const auto& record : versionsBeyondNewest(projectId, keep, protectedVersion)) {
    deleteVersion(projectId, record.version);
  }
}

void VersionService::pruneVersionsOlderThan(const std::string& projectId, std::chrono::microseconds maxAge,
                                            const std::string& protectedVersion) const {
  const VaultLock lock = VaultLock::project(projectId, LockMode::exclusive);
  for (const auto& record : versionsOlderThan(projectId, maxAge, protectedVersion)) {
    deleteVersion(projectId, record.version);
  }
}

// Picks from the front of the listing, so it relies on listVersions giving the oldest first. The
// protected version is passed over but still counts toward `keep`: with 5 versions, `keep` 3 and
// the first one protected, the second and third are picked.
std::vector<VersionModel> VersionService::versionsBeyondNewest(const std::string& projectId, int keep,
                                                               const std::string& protectedVersion) const {
  std::vector<VersionModel> versions = listVersions(projectId);
  const auto count = static_cast<std::int64_t>(versions.size());
  // Signed arithmetic lets a `keep` above the count go negative and be clamped to 0, where an
  // unsigned difference would wrap to a huge number.
  std::int64_t toDelete = std::max<std::int64_t>(count - keep, 0);
  std::vector<VersionModel> doomed;
  for (auto& record : versions) {
    if (toDelete == 0) break;
    if (record.version == protectedVersion) continue;
    doomed.push_back(std::move(record));
    --toDelete;
  }
  return doomed;
}

std::vector<VersionModel> VersionService::versionsOlderThan(const std::string& projectId,
                                                            std::chrono::microseconds maxAge,
                                                            const std::string& protectedVersion) const {
  // Taken once, so every record is measured against the same moment. A version created exactly at
  // the cutoff stays, and no minimum number is kept.
  const LocalDateTime cutoff = now_() - maxAge;
  std::vector<VersionModel> doomed;
  for (auto& record : listVersions(projectId)) {
    if (record.version != protectedVersion && record.createdAt < cutoff) doomed.push_back(std::move(record));
  }
  return doomed;
}

}  // namespace kivo
