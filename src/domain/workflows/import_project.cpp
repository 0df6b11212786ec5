#include "domain/workflows/import_project.h"

#include "domain/services/project_tools_service.h"
#include "domain/services/vault_recovery.h"

namespace kivo {

std::string importProject(const ProjectRepository& repository, const std::filesystem::path& archive) {
  const VaultLock vault = lockVaultForWriting();
  const std::string id = ProjectToolsService().importVaultProject(archive);
  repository.addToIndex(id);
  return id;
}

}  // namespace kivo
