#include "domain/workflows/uncommitted_flag.h"

#include "domain/services/vault_recovery.h"

namespace kivo {

std::optional<ProjectModel> recordUncommittedChanges(const ProjectRepository& repository, const std::string& projectId,
                                                     const std::string& scannedVersion, bool changed) {
  const VaultLock lock = lockProjectForWriting(projectId);
  const auto record = repository.loadProject(projectId);
  if (!record || record->currentVersion != scannedVersion || record->hasUncommittedChanges == changed) {
    return std::nullopt;
  }
  return repository.updateProject(record->copyWith({.lastOpenedAt = LocalDateTime::now(), .hasUncommittedChanges = changed}));
}

}  // namespace kivo
