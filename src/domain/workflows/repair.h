#pragma once

#include <optional>
#include <string>

#include "data/models/history_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/integrity_report.h"
#include "domain/services/repair_report.h"

namespace kivo {

struct SnapshotSettings;

// What repairing a project's snapshots did.
struct RepairResult {
  RepairReport report;
  IntegrityReport after;              // the snapshots checked again once the repair was done
  std::optional<HistoryEntry> entry;  // appended when anything was repaired
};

// Repairs the snapshots of project `projectId` under its lock (waiting for
// another writer and recovering what a killed one left):
// SnapshotIntegrity::repairSnapshots with the working folder of the stored
// record as a source (none when the record is missing or cannot be read, so
// a damaged project can still be repaired from its vault), then checks the
// snapshots again. When anything was repaired and the record can be read,
// appends an `integrityCheck` entry "Repaired <n> snapshot file(s)" with
// {"repaired": [paths], "unrepaired": [paths]}. Version records are never
// changed. Fails with the repair's, the check's and the history append's
// errors; what was repaired before a failure stays repaired. Thread-safe as
// the repository and the version service are.
RepairResult repairProject(const ProjectRepository& repository, const SnapshotSettings& versions,
                           const std::string& projectId);

// The notice of a repair: "Nothing needed repair." when nothing was damaged;
// otherwise "Repaired <n> file(s)." for the repaired stored files, followed
// (when some could not be) by "<m> file(s) could not be repaired: " and the
// first three of them as repairedFileText gives them, joined by ", ". Pure.
std::string repairSummary(const RepairReport& report);

// "src/a.txt (v1.0.0, v1.1.0)": the path and the versions whose copy was
// damaged. Pure.
std::string repairedFileText(const StoredFileRepair& repair);

// Where the bytes came from: "v1.2.0" (a stored copy at the same path),
// "v1.2.0 (other/a.txt)" (at another path), "the working folder", or "backup
// 20261215-093012-123456"; empty when there was no source. Pure.
std::string repairSourceText(const StoredFileRepair& repair);

}  // namespace kivo
