#include "domain/services/working_folder_scan.h"

#include "domain/services/version_catalogue.h"

namespace kivo {

ChangeSummary scanAgainstCurrentVersion(const ProjectModel& project) {
  const auto digests = VersionCatalogue().loadVersionDigests(project.id, project.currentVersion);
  return ChangeDetectionService().detectChanges(digests ? *digests : BaselineDigests(), project.path);
}

}  // namespace kivo
