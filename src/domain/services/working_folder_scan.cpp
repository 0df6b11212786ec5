/*
 * Feeds the current version's recorded digests into change detection, with an empty baseline when
 * there is no record.
 */
#include "domain/services/working_folder_scan.h"

#include "domain/services/version_service.h"

namespace kivo {

ChangeSummary scanAgainstCurrentVersion(const ProjectModel& project) {
  const auto digests = VersionService().loadVersionDigests(project.id, project.currentVersion);
  return ChangeDetectionService().detectChanges(digests ? *digests : BaselineDigests(), project.path);
}

}  // namespace kivo
