#include "domain/workflows/maintenance.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/uuid.h"
#include "domain/services/vault_recovery.h"

namespace kivo {

std::string proposedExportFileName(std::string_view projectName) {
  std::string name(projectName);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name + ".kivo.zip";
}

Confirmation deleteProjectConfirmation() {
  return {"Delete project",
          "This permanently removes Kivo metadata, versions, goals, notes, and history. The original working "
          "folder will NOT be deleted."};
}

void deleteProject(const ProjectRepository& repository, const std::string& projectId) {
  const VaultLock vault = lockVaultForWriting();
  repository.deleteProject(projectId);
}

namespace {

// The record of `project` as stored now; the caller holds its lock.
ProjectModel storedRecord(const ProjectRepository& repository, const ProjectModel& project) {
  if (auto stored = repository.loadProject(project.id)) return *stored;
  throw InputError("Project metadata is unavailable.");
}

HistoryEntry appendEntry(const ProjectRepository& repository, const std::string& projectId, HistoryEventType type,
                         std::string message, Json metadata) {
  HistoryEntry entry{uuidV4(), type, LocalDateTime::now(), std::move(message), std::move(metadata)};
  repository.appendHistory(projectId, entry);
  return entry;
}

void requireAboveZero(std::int64_t number) {
  if (number < 1) throw InputError("Enter a whole number above 0.");
}

// Ages beyond this many days reach before any snapshot; capping them keeps
// the cutoff arithmetic from overflowing.
constexpr std::int64_t kLongestAgeDays = 1'000'000;

}  // namespace

std::string integritySummary(const IntegrityReport& report) {
  if (report.isValid()) {
    return "Integrity OK \u2014 " + std::to_string(report.versionsVerified) + " versions checked.";
  }
  std::string text = "Integrity problems: ";
  const std::size_t shown = std::min<std::size_t>(report.problems.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : ", ") + report.problems[i];
  return text;
}

Confirmation cleanWorkingTreeConfirmation() {
  return {"Clean working tree",
          "Uncommitted changes will be replaced by the current committed version. A backup will be created first."};
}

CleanResult cleanWorkingTree(const ProjectRepository& repository, const VersionService& versions,
                             const ProjectModel& shown) {
  const VaultLock lock = lockProjectForWriting(shown.id);
  const ProjectModel project = storedRecord(repository, shown);
  std::optional<WorkingTreeBackup> backup =
      versions.cleanWorkingTree(project.id, project.currentVersion, project.path);
  Json metadata = Json::object();
  metadata["version"] = project.currentVersion;
  metadata["backup"] = true;
  return {std::move(backup), appendEntry(repository, project.id, HistoryEventType::cleanWorkingTree,
                                         "Restored working tree to v" + project.currentVersion, std::move(metadata))};
}

Confirmation pruneSelectedConfirmation(std::size_t count) {
  return {"Confirm prune", "Delete " + std::to_string(count) +
                               " selected version(s)? History entries will remain, but the selected snapshot data "
                               "cannot be recovered from Kivo."};
}

std::vector<VersionModel> deleteSelectedVersions(const ProjectRepository& repository,
                                                 const VersionService& versions, const ProjectModel& shown,
                                                 const std::vector<std::string>& selected) {
  if (selected.empty()) throw InputError("Select at least one version to delete.");
  const VaultLock lock = lockProjectForWriting(shown.id);
  const ProjectModel project = storedRecord(repository, shown);
  const std::vector<VersionModel> listed = versions.listVersions(project.id);
  for (const std::string& version : selected) {
    if (version == project.currentVersion) {
      throw InputError("v" + version + " is the current version and cannot be pruned.");
    }
    if (std::none_of(listed.begin(), listed.end(), [&](const VersionModel& v) { return v.version == version; })) {
      throw InputError("Version " + version + " does not exist.");
    }
  }
  for (const std::string& version : selected) versions.deleteVersion(project.id, version);

  Json metadata = Json::object();
  metadata["versions"] = selected;
  metadata["protected_version"] = project.currentVersion;
  appendEntry(repository, project.id, HistoryEventType::versionPruned, "Pruned selected versions",
              std::move(metadata));
  return versions.listVersions(project.id);
}

std::vector<VersionModel> keepNewestVersions(const ProjectRepository& repository, const VersionService& versions,
                                             const ProjectModel& shown, std::int64_t keep) {
  requireAboveZero(keep);
  const VaultLock lock = lockProjectForWriting(shown.id);
  const ProjectModel project = storedRecord(repository, shown);
  const int kept = static_cast<int>(std::min<std::int64_t>(keep, std::numeric_limits<int>::max()));
  versions.pruneVersions(project.id, kept, project.currentVersion);

  Json metadata = Json::object();
  metadata["keep_latest"] = keep;
  metadata["protected_version"] = project.currentVersion;
  appendEntry(repository, project.id, HistoryEventType::versionPruned,
              "Pruned versions, keeping newest " + std::to_string(keep), std::move(metadata));
  return versions.listVersions(project.id);
}

std::vector<VersionModel> pruneVersionsOlderThan(const ProjectRepository& repository,
                                                 const VersionService& versions, const ProjectModel& shown,
                                                 std::int64_t days) {
  requireAboveZero(days);
  const VaultLock lock = lockProjectForWriting(shown.id);
  const ProjectModel project = storedRecord(repository, shown);
  const std::int64_t cappedDays = std::min(days, kLongestAgeDays);
  versions.pruneVersionsOlderThan(project.id, std::chrono::hours(24) * cappedDays, project.currentVersion);

  Json metadata = Json::object();
  metadata["older_than_days"] = days;
  metadata["protected_version"] = project.currentVersion;
  appendEntry(repository, project.id, HistoryEventType::versionPruned,
              "Pruned versions older than " + std::to_string(days) + " days", std::move(metadata));
  return versions.listVersions(project.id);
}

}  // namespace kivo
