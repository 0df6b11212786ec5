// Removing snapshots: one, all after a version, or old ones in bulk.
#include <algorithm>
#include <utility>

#include "core/filesystem/path_rules.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// A list of versions to delete needs a record's fields without its digests,
// a few hundred bytes whatever the snapshot holds; reading is most of the work.
constexpr std::size_t kReadAhead = VersionCatalogue::kListingReadAhead;

}  // namespace

std::vector<VersionModel> VersionPruning::discardVersionsAfter(const std::string& projectId,
                                                               const std::string& version) const {
  // Parsed before the lock is taken, so an invalid version throws without waiting for other
  // holders.
  const SemanticVersion limit = SemanticVersion::parse(version);
  // Held across the listing and the deletions, so both see one catalogue. deleteVersion takes the
  // same lock again inside the loop, which relies on VaultLock allowing nested holds.
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  // The records that stay are the ones just listed: each listing decodes
  // every record, which for large projects is the bulk of the work.
  std::vector<VersionModel> remaining;
  for (auto& record : VersionCatalogue(settings_).listVersions(projectId)) {
    // Compared as versions, not text: with a limit of 1.9.0, 1.10.0 is deleted although it sorts
    // lower as a string, and 1.9.0 itself stays.
    if (SemanticVersion::parse(record.version) > limit) {
      deleteVersion(projectId, record.version);
    } else {
      remaining.push_back(std::move(record));
    }
  }
  return remaining;
}

void VersionPruning::deleteVersion(const std::string& projectId, const std::string& version) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  discardTree(VersionCatalogue::versionDir(settings_.paths(), projectId, version));
}

std::vector<fs::path> VersionPruning::trashVersionsAbove(const std::string& projectId,
                                                         const std::string& version) const {
  const SemanticVersion limit = SemanticVersion::parse(version);
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  // Names are gathered first and renamed after the scan, because changing a directory while
  // iterating over it may make the iterator skip or repeat entries.
  std::vector<std::string> doomed;
  std::error_code error;
  // If the directory cannot be opened, the iterator equals the end, the body never runs and the
  // check after the loop sees the error.
  for (const auto& entry : fs::directory_iterator(settings_.paths().getVersionsDir(projectId), error)) {
    const std::string name = pathText(entry.path().filename());
    // Dot names include trash and snapshots still being built, which must not be renamed again or
    // taken for versions.
    if (name.starts_with('.') || !isPlainSegment(name) || !entry.is_directory()) continue;
    try {
      if (limit < SemanticVersion::parse(name)) doomed.push_back(name);
    } catch (const FormatError&) {
      // not a version directory
    }
  }
  // A project without a versions directory has nothing to trash and gives an empty result; other
  // open errors throw before any rename.
  if (error && error != std::errc::no_such_file_or_directory) {
    throw fs::filesystem_error("cannot list directory", settings_.paths().getVersionsDir(projectId), error);
  }
  std::vector<fs::path> trashed;
  for (const std::string& name : doomed) {
    if (auto trash = moveToTrash(VersionCatalogue::versionDir(settings_.paths(), projectId, name))) {
      trashed.push_back(std::move(*trash));
    }
  }
  return trashed;
}

void VersionPruning::pruneVersions(const std::string& projectId, int keep,
                                   const std::string& protectedVersion) const {
  // Choosing and deleting under one lock keeps the chosen list valid until the last deletion.
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  for (const auto& record : versionsBeyondNewest(projectId, keep, protectedVersion)) {
    deleteVersion(projectId, record.version);
  }
}

void VersionPruning::pruneVersionsOlderThan(const std::string& projectId, std::chrono::microseconds maxAge,
                                            const std::string& protectedVersion) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  // The cutoff is taken from the clock during this call, so a list fetched earlier may be shorter
  // than what is deleted now.
  for (const auto& record : versionsOlderThan(projectId, maxAge, protectedVersion)) {
    deleteVersion(projectId, record.version);
  }
}

std::vector<VersionModel> VersionPruning::versionsBeyondNewest(const std::string& projectId, int keep,
                                                               const std::string& protectedVersion) const {
  const VersionCatalogue catalogue(settings_);
  const std::vector<std::string> versions = catalogue.listVersionNames(projectId);
  const auto count = static_cast<std::int64_t>(versions.size());
  // Signed arithmetic lets a large keep go negative and clamp to zero: 5 versions with keep 7 give
  // -2, hence 0.
  std::int64_t toDelete = std::max<std::int64_t>(count - keep, 0);
  std::vector<std::string> names;
  for (const std::string& version : versions) {
    if (toDelete == 0) break;
    // Skipped without lowering toDelete, so a newer version goes instead: for versions 1 to 5,
    // keep 2 and 1 protected, 2, 3 and 4 are deleted, leaving 1 and 5.
    if (version == protectedVersion) continue;
    names.push_back(version);
    --toDelete;
  }
  std::vector<VersionModel> doomed;
  // Only the chosen names have their records read.
  catalogue.forEachVersionSummary(
      projectId, names, [&](VersionModel& record) { doomed.push_back(std::move(record)); }, kReadAhead);
  return doomed;
}

std::vector<VersionModel> VersionPruning::versionsOlderThan(const std::string& projectId,
                                                            std::chrono::microseconds maxAge,
                                                            const std::string& protectedVersion) const {
  const LocalDateTime cutoff = settings_.now() - maxAge;
  const VersionCatalogue catalogue(settings_);
  std::vector<VersionModel> doomed;
  // Age is known only from the record, so every version's summary is read here.
  catalogue.forEachVersionSummary(projectId, catalogue.listVersionNames(projectId), [&](VersionModel& record) {
    // Creation time decides, not version order. At 12:00 with a maxAge of one hour, a record made
    // at exactly 11:00 stays.
    if (record.version != protectedVersion && record.createdAt < cutoff) doomed.push_back(std::move(record));
  }, kReadAhead);
  return doomed;
}

}  // namespace kivo
