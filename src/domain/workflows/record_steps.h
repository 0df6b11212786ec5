#pragma once

#include <string>

#include "core/support/json_fwd.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/repositories/project_repository.h"

namespace kivo {

// Steps every writing workflow shares, taken under the project's lock.

// The record of project `projectId` as stored now. Fails with InputError
// "Project metadata is unavailable." when there is none.
ProjectModel storedProjectRecord(const ProjectRepository& repository, const std::string& projectId);

// Appends an entry with a new id and the current time, and returns it.
// Fails with the repository's errors.
HistoryEntry appendHistoryEntry(const ProjectRepository& repository, const std::string& projectId,
                                HistoryEventType type, std::string message, Json metadata);

}  // namespace kivo
