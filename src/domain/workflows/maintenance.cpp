#include "domain/workflows/maintenance.h"

#include <algorithm>

namespace kivo {

std::string proposedExportFileName(std::string_view projectName) {
  std::string name(projectName);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name + ".kivo.zip";
}

Confirmation deleteProjectConfirmation() {
  return {"Delete project",
          "This permanently removes Kivo metadata, versions, goals, notes, and history. The original working "
          "folder will NOT be deleted."};
}

void deleteProject(const ProjectRepository& repository, const std::string& projectId) {
  repository.deleteProject(projectId);
}

}  // namespace kivo
