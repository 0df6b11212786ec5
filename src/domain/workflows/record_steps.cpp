/*
 * Reads stored project and version records for other workflows, turning an absent one into an
 * InputError, and appends entries to a project's history.
 */
#include "domain/workflows/record_steps.h"

#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/version_catalogue.h"

namespace kivo {

ProjectModel storedProjectRecord(const ProjectRepository& repository, const std::string& projectId) {
  if (auto stored = repository.loadProject(projectId)) return *stored;
  throw InputError("Project metadata is unavailable.");
}

VersionModel storedVersionRecord(const SnapshotSettings& versions, const std::string& projectId,
                                 const std::string& version) {
  // The lookup's empty result becomes the error below, so callers get a record by value and need
  // no check of their own.
  if (auto record = VersionCatalogue(versions).loadVersion(projectId, version)) return *record;
  throw InputError("Version " + version + " does not exist.");
}

HistoryEntry appendHistoryEntry(const ProjectRepository& repository, const std::string& projectId,
                                HistoryEventType type, std::string message, Json metadata) {
  // The time comes from the vault's clock. The entry is returned only once appendHistory has
  // succeeded.
  HistoryEntry entry{uuidV4(), type, repository.vault().now(), std::move(message), std::move(metadata)};
  repository.appendHistory(projectId, entry);
  return entry;
}

}  // namespace kivo
