#include "domain/services/vault_recovery.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/filesystem/work_folder.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "data/models/project_model.h"
#include "data/models/semantic_version.h"
#include "data/repositories/project_repository.h"
#include "domain/services/commit_journal.h"
#include "domain/services/project_session.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/working_folder_journal.h"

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

std::string nameOf(const fs::directory_entry& entry) { return pathText(entry.path().filename()); }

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

// A version directory whose record reads and names it: a snapshot that
// appeared whole by its rename.
bool isCompleteVersion(const SnapshotSettings& versions, const std::string& projectId, const std::string& name) {
  try {
    const std::optional<VersionModel> record = VersionCatalogue(versions).loadVersion(projectId, name);
    return record && record->version == name;
  } catch (const std::exception&) {
    return false;
  }
}

// The exact version a directory is named as, if it is one.
std::optional<SemanticVersion> versionNamed(const std::string& name) {
  const std::optional<SemanticVersion> parsed = parsedVersion(name);
  return parsed && parsed->toString() == name ? parsed : std::nullopt;
}

// The record names its current version but the rename that published it
// was lost (a power cut after the record reached the disk): the complete
// hidden snapshot is renamed into place instead of being removed.
void finishLostPublication(Vault& vault, const std::string& projectId, const ProjectModel& record) {
  const fs::path versionsDir = vault.paths().getVersionsDir(projectId);
  if (!versionNamed(record.currentVersion) || fs::exists(fs::symlink_status(versionsDir / record.currentVersion))) return;
  const std::string prefix = "." + record.currentVersion + ".";
  for (const auto& entry : entriesOf(versionsDir)) {
    const std::string name = nameOf(entry);
    if (!name.starts_with(prefix) || !name.ends_with(".tmp") || !entry.is_directory() || entry.is_symlink()) continue;
    try {
      const std::optional<Json> meta = readJsonFileIfExists(entry.path() / "meta.json");
      if (!meta || VersionModel::fromJson(*meta).version != record.currentVersion) continue;
    } catch (const std::exception&) {
      continue;  // still being built when its writer died
    }
    renameDurably(entry.path(), versionsDir / record.currentVersion);
    vault.addRecoveryNotice("The snapshot of v" + record.currentVersion + " of " + record.name +
                            " had been written but not put in place (the computer stopped first); it is in place now.");
    return;
  }
}

// A commit journal whose version the record does not name proves that the
// commit never reached its record: its version, if the rename was made, was
// never acknowledged.
void settleCommitJournal(const ProjectRepository& repository, const SnapshotSettings& versions,
                         const std::string& projectId, const std::optional<ProjectModel>& record) {
  const std::optional<CommitJournal> journal = readCommitJournal(repository.paths(), projectId);
  if (!journal || !record) return;  // with a damaged record nothing can be known: the journal waits
  if (record->currentVersion == journal->version) {
    ProjectSession session(repository, versions, projectId, LockMode::exclusive);  // held already
    finishCommit(session, *journal, true);
    return;
  }
  if (versionNamed(journal->version)) {
    discardTree(repository.paths().getVersionsDir(projectId) / journal->version);
  }
  removeCommitJournal(repository.paths(), projectId);
}

// Complete versions above the record's current version that no journal gave
// up are acknowledged work as far as anyone can tell (a record put back by a
// backup or sync tool, or written by an older release, names a lower one):
// they are kept, and the record is moved to the highest of them, with a
// history entry and a notice. Taking a snapshot away cannot be undone;
// naming a higher current version can (a rollback).
void keepVersionsAboveCurrent(const ProjectRepository& repository, const SnapshotSettings& versions,
                              const ProjectModel& record) {
  const std::optional<SemanticVersion> current = versionNamed(record.currentVersion);
  if (!current) return;
  std::optional<SemanticVersion> highest;
  std::int64_t count = 0;
  for (const auto& entry : entriesOf(repository.paths().getVersionsDir(record.id))) {
    const std::string name = nameOf(entry);
    if (name.starts_with('.') || !entry.is_directory()) continue;
    ++count;
    const std::optional<SemanticVersion> version = versionNamed(name);
    if (version && *version > *current && (!highest || *version > *highest) &&
        isCompleteVersion(versions, record.id, name)) {
      highest = version;
    }
  }
  if (!highest) return;
  const std::string found = highest->toString();
  repository.updateProject(record.copyWith({.currentVersion = found, .versionCount = count}));
  const std::string message = "Recorded v" + found + " as the current version: the project record named v" +
                              record.currentVersion + ", below versions that were kept";
  Json metadata = Json::object();
  metadata["version"] = found;
  metadata["recorded_version"] = record.currentVersion;
  repository.appendHistory(record.id, {uuidV4(), HistoryEventType::integrityCheck, repository.vault().now(), message,
                                      std::move(metadata)});
  repository.vault().addRecoveryNotice("The record of " + record.name + " named v" + record.currentVersion +
                                       ", but v" + found +
                                       " and the versions below it are complete in the vault; none was removed and v" +
                                       found + " is now the current version. If the working folder should be at v" +
                                       record.currentVersion + ", roll back to it.");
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
    if (auto record = readRecord(projectsDir / id)) trackedFolders.insert(pathText(fs::absolute(pathFromText(record->path))));
  }
  for (const ProjectModel& orphan : orphans) {
    if (trackedFolders.insert(pathText(fs::absolute(pathFromText(orphan.path)))).second) {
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

void recoverProject(Vault& vault, const std::string& projectId) {
  requirePlainSegment(projectId, "project id");
  const fs::path projectDir = vault.paths().getProjectsDir() / projectId;
  if (!fs::is_directory(fs::symlink_status(projectDir))) return;
  removeTempFiles(projectDir, false);
  const ProjectRepository repository(vault, nullptr);
  const SnapshotSettings versions(vault);
  std::optional<ProjectModel> record = readRecord(projectDir);
  if (record) finishLostPublication(vault, projectId, *record);
  removeHiddenEntries(projectDir / "versions");
  removeHiddenEntries(projectDir / "backups");
  removeAbandonedCacheTemps(vault.root());
  settleCommitJournal(repository, versions, projectId, record);
  if (!record) return;  // a damaged record is shown as damaged; nothing is removed by guesswork
  try {
    if (auto notice = finishInterruptedOperation(repository, versions, *record)) {
      vault.addRecoveryNotice(*notice);
      record = readRecord(projectDir);
    }
  } catch (const StateError& between) {
    // The journal stays: commits and partial restores refuse to build on
    // the folder (requireNoInterruptedOperation) until a rollback or a clean
    // settles it; everything else may go on.
    vault.addRecoveryNotice(between.message());
    return;
  }
  if (record) keepVersionsAboveCurrent(repository, versions, *record);
}

void recoverVault(Vault& vault) {
  const fs::path& root = vault.root();
  removeTempFiles(root, false);
  const fs::path projectsDir = root / "projects";
  for (const auto& entry : entriesOf(projectsDir)) {
    const std::string name = nameOf(entry);
    if (isTrashName(name)) {
      removeAbandonedTree(entry.path());
    } else if (isWorkFolderName(name)) {
      if (auto owner = VaultLock::tryWork(vault, name)) {
        removeAbandonedTree(entry.path());
        owner->releaseAndForget();
      }
    }
  }
  adoptOrRemoveOrphans(ProjectRepository(vault, nullptr), projectsDir);
  removeAbandonedCacheTemps(root);
  forgetAbandonedWorkLocks(vault);
}

VaultLock lockProjectForWriting(Vault& vault, const std::string& projectId) {
  // Whoever waits is told the project's name, when its record can say it.
  const std::optional<ProjectModel> record = readRecord(vault.paths().getProjectsDir() / projectId);
  VaultLock lock = VaultLock::project(vault, projectId, LockMode::exclusive, record ? record->name : projectId);
  if (lock.outermost()) recoverProject(vault, projectId);
  return lock;
}

bool recoverBeforeReading(Vault& vault, const std::string& projectId, const std::string& currentVersion) {
  const std::optional<SemanticVersion> current = versionNamed(currentVersion);
  bool pending = hasWorkingFolderJournal(vault.paths(), projectId) || !current;
  if (!pending) {
    // The catalogue's names only: a missing current snapshot or one above it.
    bool currentListed = false;
    for (const auto& entry : entriesOf(vault.paths().getVersionsDir(projectId))) {
      const std::optional<SemanticVersion> version = versionNamed(nameOf(entry));
      currentListed = currentListed || (version && *version == *current);
      pending = pending || (version && *version > *current);
    }
    pending = pending || !currentListed;
  }
  if (!pending) return false;
  const VaultLock recovered = lockProjectForWriting(vault, projectId);
  return true;
}

VaultLock lockVaultForWriting(Vault& vault) {
  VaultLock lock = VaultLock::vault(vault, LockMode::exclusive);
  if (lock.outermost()) recoverVault(vault);
  return lock;
}

void recoverEverythingIdle(Vault& vault) {
  try {
    if (auto held = VaultLock::tryVault(vault, LockMode::exclusive)) recoverVault(vault);
    for (const auto& entry : entriesOf(vault.paths().getProjectsDir())) {
      const std::string id = nameOf(entry);
      if (id.starts_with('.') || !isPlainSegment(id)) continue;
      try {
        if (auto lock = VaultLock::tryProject(vault, id, LockMode::exclusive)) recoverProject(vault, id);
      } catch (const std::exception&) {
        // left for the project's next writer
      }
    }
  } catch (const std::exception&) {
    // a vault that cannot be read or written now is recovered by its next writer
  }
}

}  // namespace kivo
