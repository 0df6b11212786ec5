#pragma once

#include <string>

#include "core/support/json_fwd.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

struct SnapshotSettings;

// Steps the workflows share: reading the stored records they start from
// (writers take them under the project's lock) and recording what they did.

// The record of project `projectId` as stored now. Fails with InputError
// "Project metadata is unavailable." when there is none.
ProjectModel storedProjectRecord(const ProjectRepository& repository, const std::string& projectId);

// The record of `version` of project `projectId`. Fails with InputError
// "Version <version> does not exist." when there is none.
VersionModel storedVersionRecord(const SnapshotSettings& versions, const std::string& projectId,
                                 const std::string& version);

// Appends an entry with a new id and the current time, and returns it.
// Fails with the repository's errors.
HistoryEntry appendHistoryEntry(const ProjectRepository& repository, const std::string& projectId,
                                HistoryEventType type, std::string message, Json metadata);

}  // namespace kivo
