/*
 * Routes one prune request to the workflow for its kind, first as a preview, then as a question,
 * then as the deletion itself. The functions share no state: the caller carries the request and
 * the preview from step to step. previewPrune and prune must pair each kind with matching
 * workflows, or the user would confirm something other than what is deleted.
 */
#include "prune_request.h"

#include "domain/services/snapshot_settings.h"
#include "domain/workflows/maintenance.h"

namespace kivo {

PrunePreview previewPrune(const ProjectRepository& repository, const SnapshotSettings& versions,
                          const ProjectModel& shown, const PruneRequest& request) {
  switch (request.kind) {
    case PruneRequest::Kind::keepNewest: return previewKeepNewest(repository, versions, shown, request.count);
    case PruneRequest::Kind::olderThanDays: return previewPruneOlderThan(repository, versions, shown, request.count);
    // The selection is handled after the switch, so every path returns a value. Only this kind
    // reads request.versions; the other two read request.count.
    case PruneRequest::Kind::selected: break;
  }
  return previewPruneSelected(repository, versions, shown, request.versions);
}

std::optional<Confirmation> pruneQuestion(const PruneRequest& request, const PrunePreview& preview) {
  // Tested before the kind, so an empty preview gives no question whatever was asked.
  if (preview.deleted.empty()) return std::nullopt;
  switch (request.kind) {
    case PruneRequest::Kind::keepNewest: return pruneConfirmation("Keep newest versions", preview);
    case PruneRequest::Kind::olderThanDays: return pruneConfirmation("Prune by age", preview);
    case PruneRequest::Kind::selected: break;
  }
  return pruneConfirmation("Confirm prune", preview);
}

std::vector<VersionModel> prune(const ProjectRepository& repository, const SnapshotSettings& versions,
                               const ProjectModel& project, const PruneRequest& request) {
  switch (request.kind) {
    case PruneRequest::Kind::keepNewest: return keepNewestVersions(repository, versions, project, request.count);
    case PruneRequest::Kind::olderThanDays: return pruneVersionsOlderThan(repository, versions, project, request.count);
    case PruneRequest::Kind::selected: break;
  }
  return deleteSelectedVersions(repository, versions, project, request.versions);
}

}  // namespace kivo
