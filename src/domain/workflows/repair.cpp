/*
 * Repairs a project's damaged stored snapshot files and words the outcome for the user. One
 * project lock covers reading the record, the repair, the second check and the history entry, so
 * all four see the same vault state. The text functions below it work only on the finished report:
 * the summary builds on the text of a single file, and the source text stands alone.
 */
#include "domain/workflows/repair.h"

#include <algorithm>

#include "core/support/json.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/vault_recovery.h"

namespace kivo {
namespace {

std::string filesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

Json pathsOf(const std::vector<StoredFileRepair>& repairs) {
  Json paths = Json::array();
  for (const StoredFileRepair& repair : repairs) paths.push_back(repair.path);
  return paths;
}

// The stored record of the project, or nothing when it is missing or damaged.
std::optional<ProjectModel> readableRecord(const ProjectRepository& repository, const std::string& projectId) {
  // Any failure to read counts as having no record, so a damaged project file costs the repair one
  // source and the history entry but does not stop it.
  try {
    return repository.loadProject(projectId);
  } catch (const std::exception&) {
    return std::nullopt;  // the snapshots can still be repaired from the vault
  }
}

}  // namespace

RepairResult repairProject(const ProjectRepository& repository, const SnapshotSettings& versions,
                           const std::string& projectId) {
  // Held until the function returns. The record is read only after this, so it is the one left by
  // any writer that had to finish first.
  const VaultLock lock = lockProjectForWriting(repository.vault(), projectId);
  const std::optional<ProjectModel> project = readableRecord(repository, projectId);
  // Without a record there is no known working folder, and the repair runs without that source.
  const std::optional<std::filesystem::path> workingPath =
      project ? std::optional<std::filesystem::path>(project->path) : std::nullopt;
  RepairResult result{SnapshotIntegrity(versions).repairSnapshots(projectId, workingPath), {}, std::nullopt};
  // A fresh check of the vault rather than a conclusion drawn from the report, so it also shows
  // damage that the repair could not mend.
  result.after = SnapshotIntegrity(versions).verifyIntegrity(projectId);
  // A run that repaired nothing leaves no entry, even when it found files it could not repair;
  // those reach the caller through the report alone.
  if (project && !result.report.repaired.empty()) {
    Json metadata = Json::object();
    metadata["repaired"] = pathsOf(result.report.repaired);
    metadata["unrepaired"] = pathsOf(result.report.unrepaired);
    result.entry = HistoryEntry{uuidV4(), HistoryEventType::integrityCheck, repository.vault().now(),
                                "Repaired " + std::to_string(result.report.repaired.size()) + " snapshot file(s)",
                                std::move(metadata)};
    repository.appendHistory(projectId, *result.entry);
  }
  return result;
}

std::string repairSummary(const RepairReport& report) {
  if (report.repaired.empty() && report.unrepaired.empty()) return "Nothing needed repair.";
  std::string text;
  if (!report.repaired.empty()) text = "Repaired " + filesText(report.repaired.size()) + ".";
  if (report.unrepaired.empty()) return text;
  // The separating space is needed only after a "Repaired" sentence; when nothing was repaired the
  // text starts with the count.
  if (!text.empty()) text += " ";
  text += filesText(report.unrepaired.size()) + " could not be repaired: ";
  // The count above is the full one while the names stop at three: with five unrepaired files the
  // text says "5 files" and lists the first three.
  const std::size_t shown = std::min<std::size_t>(report.unrepaired.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : ", ") + repairedFileText(report.unrepaired[i]);
  return text;
}

std::string repairedFileText(const StoredFileRepair& repair) {
  std::string text = repair.path + " (";
  for (std::size_t i = 0; i < repair.versions.size(); ++i) text += (i == 0 ? "v" : ", v") + repair.versions[i];
  return text + ")";
}

std::string repairSourceText(const StoredFileRepair& repair) {
  if (!repair.source) return "";
  const RepairSource& source = *repair.source;
  switch (source.kind) {
    case RepairSource::Kind::storedCopy:
      return "v" + source.name + (source.path == repair.path ? "" : " (" + source.path + ")");
    case RepairSource::Kind::workingFolder:
      return "the working folder";
    case RepairSource::Kind::backup:
      // Leaves the switch for the shared return below, which names the backup.
      break;
  }
  return "backup " + source.name;
}

}  // namespace kivo
