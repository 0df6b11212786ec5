#include "domain/services/vault_recovery.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "data/models/project_model.h"
#include "data/models/semantic_version.h"
#include "data/repositories/project_repository.h"
#include "domain/services/commit_journal.h"
#include "domain/services/version_service.h"
#include "core/filesystem/work_folder.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

std::vector<fs::directory_entry> entriesOf(const fs::path& dir) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return entries;
    throw fs::filesystem_error("cannot list directory", dir, error);
  }
  for (const auto& entry : it) entries.push_back(entry);
  return entries;
}

std::string nameOf(const fs::directory_entry& entry) { return entry.path().filename().string(); }

// Temporary files directly in `dir`: all of them when every writer there
// holds the lock the caller holds, else only those whose writer is gone.
void removeTempFiles(const fs::path& dir, bool onlyAbandoned) {
  for (const auto& entry : entriesOf(dir)) {
    const std::string name = nameOf(entry);
    if (!isTempName(name) || entry.is_directory() || (onlyAbandoned && mayBeInUse(name))) continue;
    std::error_code ignored;
    fs::remove(entry.path(), ignored);
  }
}

// Hidden entries of `dir` (snapshots or backups being built, trash).
void removeHiddenEntries(const fs::path& dir) {
  for (const auto& entry : entriesOf(dir)) {
    if (nameOf(entry).starts_with('.')) removeAbandonedTree(entry.path());
  }
}

std::optional<ProjectModel> readRecord(const fs::path& projectDir) {
  try {
    const std::optional<Json> record = readJsonFileIfExists(projectDir / "meta.json");
    if (!record) return std::nullopt;
    return ProjectModel::fromJson(*record);
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged record is left for the user to see
  }
}

std::optional<SemanticVersion> parsedVersion(std::string_view text) {
  try {
    return SemanticVersion::parse(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Versions above the record's current version were never acknowledged, or
// were given up by a rollback that stored its record.
void discardUnpublishedVersions(const std::string& projectId, const ProjectModel& record) {
  if (parsedVersion(record.currentVersion)) VersionService().deleteVersionsAbove(projectId, record.currentVersion);
}

// Project folders in the vault that the index does not list yet: a creation
// or import renamed into place and killed before it reached the index.
void adoptOrRemoveOrphans(const ProjectRepository& repository, const fs::path& projectsDir) {
  std::vector<std::string> ids = repository.readIndexIds();
  const std::set<std::string> indexed(ids.begin(), ids.end());
  std::vector<ProjectModel> orphans;
  for (const auto& entry : entriesOf(projectsDir)) {
    const std::string name = nameOf(entry);
    if (name.starts_with('.') || indexed.count(name) || !entry.is_directory() || entry.is_symlink()) continue;
    if (auto record = readRecord(entry.path()); record && record->id == name) orphans.push_back(*record);
  }
  for (const std::string& id : ids) {
    if (!fs::exists(fs::symlink_status(projectsDir / id))) repository.removeFromIndex(id);
  }
  if (orphans.empty()) return;
  std::set<std::string> trackedFolders;
  for (const std::string& id : ids) {
    if (auto record = readRecord(projectsDir / id)) trackedFolders.insert(fs::absolute(record->path).string());
  }
  for (const ProjectModel& orphan : orphans) {
    if (trackedFolders.insert(fs::absolute(orphan.path).string()).second) {
      repository.addToIndex(orphan.id);
    } else {
      discardTree(projectsDir / orphan.id);  // a second project for one folder was never acknowledged
    }
  }
}

// Cache files are written without a lock: only temporaries whose writer is
// gone are removed, by whichever recovery comes first.
void removeAbandonedCacheTemps(const fs::path& vaultRoot) {
  for (const char* cache : {"digests", "records"}) removeTempFiles(vaultRoot / ".cache" / cache, true);
}

}  // namespace

void recoverProject(const std::string& projectId) {
  requirePlainSegment(projectId, "project id");
  const fs::path projectDir = VaultPaths::getProjectsDir() / projectId;
  if (!fs::is_directory(fs::symlink_status(projectDir))) return;
  removeTempFiles(projectDir, false);
  removeHiddenEntries(projectDir / "versions");
  removeHiddenEntries(projectDir / "backups");
  removeAbandonedCacheTemps(VaultPaths::getVaultRoot());

  const ProjectRepository repository(nullptr);
  const std::optional<ProjectModel> record = readRecord(projectDir);
  if (auto journal = readCommitJournal(projectId)) {
    if (record && record->currentVersion == journal->version) {
      finishCommit(repository, projectId, *journal, true);
    } else {
      removeCommitJournal(projectId);
    }
  }
  if (record) discardUnpublishedVersions(projectId, *record);
}

void recoverVault() {
  const fs::path root = VaultPaths::getVaultRoot();
  removeTempFiles(root, false);
  const fs::path projectsDir = root / "projects";
  for (const auto& entry : entriesOf(projectsDir)) {
    const std::string name = nameOf(entry);
    if (isTrashName(name)) {
      removeAbandonedTree(entry.path());
    } else if (isWorkFolderName(name)) {
      if (auto owner = VaultLock::tryWork(name)) {
        removeAbandonedTree(entry.path());
        owner->releaseAndForget();
      }
    }
  }
  adoptOrRemoveOrphans(ProjectRepository(nullptr), projectsDir);
  removeAbandonedCacheTemps(root);
  forgetAbandonedWorkLocks();
}

VaultLock lockProjectForWriting(const std::string& projectId) {
  // Whoever waits is told the project's name, when its record can say it.
  const std::optional<ProjectModel> record = readRecord(VaultPaths::getProjectsDir() / projectId);
  VaultLock lock = VaultLock::project(projectId, LockMode::exclusive, record ? record->name : projectId);
  if (lock.outermost()) recoverProject(projectId);
  return lock;
}

VaultLock lockVaultForWriting() {
  VaultLock lock = VaultLock::vault(LockMode::exclusive);
  if (lock.outermost()) recoverVault();
  return lock;
}

void recoverEverythingIdle() {
  try {
    if (auto vault = VaultLock::tryVault(LockMode::exclusive)) recoverVault();
    for (const auto& entry : entriesOf(VaultPaths::getProjectsDir())) {
      const std::string id = nameOf(entry);
      if (id.starts_with('.') || !isPlainSegment(id)) continue;
      try {
        if (auto lock = VaultLock::tryProject(id, LockMode::exclusive)) recoverProject(id);
      } catch (const std::exception&) {
        // left for the project's next writer
      }
    }
  } catch (const std::exception&) {
    // a vault that cannot be read or written now is recovered by its next writer
  }
}

}  // namespace kivo
