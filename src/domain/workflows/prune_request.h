#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/workflows/confirmation.h"
#include "domain/workflows/loss_preview.h"

namespace kivo {

struct SnapshotSettings;

// One prune as the user asks for it, taken through the same three steps by
// every front end: previewPrune says what it would delete, pruneQuestion
// what to ask before (nothing when it deletes nothing), prune does it.
struct PruneRequest {
  enum class Kind { keepNewest, olderThanDays, selected };

  Kind kind = Kind::selected;
  std::int64_t count = 0;              // the versions kept, or the days
  std::vector<std::string> versions{};  // the selection, deleted in this order

  bool operator==(const PruneRequest&) const = default;
};

// What `request` would delete, changing nothing (previewKeepNewest,
// previewPruneOlderThan or previewPruneSelected, with their failures).
PrunePreview previewPrune(const ProjectRepository& repository, const SnapshotSettings& versions,
                          const ProjectModel& shown, const PruneRequest& request);

// The question before running `request` when `preview` deletes something,
// titled "Keep newest versions", "Prune by age" or "Confirm prune"
// (pruneConfirmation); none when it deletes nothing.
std::optional<Confirmation> pruneQuestion(const PruneRequest& request, const PrunePreview& preview);

// Runs `request` (keepNewestVersions, pruneVersionsOlderThan or
// deleteSelectedVersions, with their checks, history entries and failures).
// Returns the versions left, ascending.
std::vector<VersionModel> prune(const ProjectRepository& repository, const SnapshotSettings& versions,
                               const ProjectModel& project, const PruneRequest& request);

}  // namespace kivo
