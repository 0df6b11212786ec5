#include "domain/services/working_folder_scan.h"

#include "domain/services/version_service.h"

namespace kivo {

ChangeSummary scanAgainstCurrentVersion(const ProjectModel& project) {
  const auto record = VersionService().loadVersion(project.id, project.currentVersion);
  return ChangeDetectionService().detectChanges(record, project.path);
}

}  // namespace kivo
