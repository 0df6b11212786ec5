/*
 * Runs change detection on a project's folder against the stored digests of its current version,
 * or against an empty baseline when there are none.
 */
#include "domain/services/working_folder_scan.h"

#include "core/support/path_text.h"
#include "domain/services/version_catalogue.h"

namespace kivo {

ChangeSummary scanAgainstCurrentVersion(Vault& vault, const ProjectModel& project) {
  const auto digests = VersionCatalogue(SnapshotSettings(vault)).loadVersionDigests(project.id, project.currentVersion);
  return ChangeDetectionService(vault).detectChanges(digests ? *digests : BaselineDigests(), pathFromText(project.path));
}

}  // namespace kivo
