#pragma once

#include "data/models/project_model.h"
#include "domain/services/change_detection_service.h"

namespace kivo {

class Vault;

// Compares the project's working folder with the record of its current
// version in `vault`; every file counts as added when that version has no record. The
// one scan behind the stored uncommitted flag, the project screen's live
// changes and `kivo-cli status`. Fails with the record's errors (damaged, or
// a version text that is not a plain name) and the walk's (the folder is
// gone, unreadable, …). Thread-safe.
ChangeSummary scanAgainstCurrentVersion(Vault& vault, const ProjectModel& project);

}  // namespace kivo
