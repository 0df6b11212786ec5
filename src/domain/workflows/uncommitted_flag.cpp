/*
 * Rescans a project's working folder and brings the record's uncommitted flag in line with the
 * result: scanProject pairs the record with its changes, and storeScannedFlag then writes the flag
 * if needed.
 */
#include "domain/workflows/uncommitted_flag.h"

#include "core/vault/vault.h"
#include "domain/services/vault_recovery.h"

namespace kivo {

std::optional<ProjectScan> scanProject(const ProjectRepository& repository, const std::string& projectId,
                                       const WorkingFolderScanner& scan) {
  std::optional<ProjectModel> project = repository.loadProject(projectId);
  if (!project) return std::nullopt;
  if (recoverBeforeReading(repository.vault(), projectId, project->currentVersion)) {
    project = repository.loadProject(projectId);  // as recovery left it
    if (!project) return std::nullopt;
  }
  ChangeSummary changes = scan ? scan(*project) : scanAgainstCurrentVersion(repository.vault(), *project);
  return ProjectScan{std::move(*project), std::move(changes)};
}

bool storeScannedFlag(const ProjectRepository& repository, const ProjectScan& scan) {
  if (!scan.flagIsStale()) return false;
  const bool changed = scan.changes.hasChanges();
  const VaultLock lock = lockProjectForWriting(repository.vault(), scan.project.id);
  // Read again under the lock, since the record may have changed after the scan. The update copies
  // this fresh record, not the scanned one, so other fields written meanwhile are kept.
  const auto record = repository.loadProject(scan.project.id);
  if (!record || record->currentVersion != scan.project.currentVersion || record->hasUncommittedChanges == changed) {
    return false;
  }
  repository.updateProject(
      record->copyWith({.lastOpenedAt = repository.vault().now(), .hasUncommittedChanges = changed}));
  return true;
}

}  // namespace kivo
