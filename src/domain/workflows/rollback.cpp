#include "domain/workflows/rollback.h"

#include <algorithm>

#include "core/filesystem/file_io.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/uuid.h"
#include "data/models/semantic_version.h"
#include "domain/services/vault_recovery.h"
#include "domain/workflows/record_steps.h"

namespace kivo {

namespace {

std::optional<SemanticVersion> tryParse(std::string_view text) {
  try {
    return SemanticVersion::parse(text);
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<std::size_t> rollbackCandidatePositions(const std::vector<std::string>& versions,
                                                    std::string_view currentVersion) {
  const SemanticVersion current = SemanticVersion::parse(currentVersion);
  std::vector<std::pair<SemanticVersion, std::size_t>> lower;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (auto parsed = tryParse(versions[i]); parsed && *parsed < current) lower.emplace_back(*parsed, i);
  }
  std::stable_sort(lower.begin(), lower.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> positions;
  positions.reserve(lower.size());
  for (const auto& [parsed, position] : lower) positions.push_back(position);
  return positions;
}

std::vector<VersionModel> rollbackCandidates(const std::vector<VersionModel>& versions,
                                             std::string_view currentVersion) {
  std::vector<std::string> texts;
  texts.reserve(versions.size());
  for (const VersionModel& version : versions) texts.push_back(version.version);
  std::vector<VersionModel> candidates;
  for (std::size_t position : rollbackCandidatePositions(texts, currentVersion)) {
    candidates.push_back(versions[position]);
  }
  return candidates;
}

Confirmation rollbackConfirmation(std::string_view target) {
  return {"Confirm rollback", "This replaces tracked files with v" + std::string(target) +
                                  " and permanently discards newer snapshots. Uncommitted changes are backed up "
                                  "first."};
}

ProjectModel checkRollbackTarget(const ProjectRepository& repository, const VersionService& versions,
                                 const std::string& projectId, const std::string& target) {
  const ProjectModel project = storedProjectRecord(repository, projectId);
  bool valid = false;
  try {
    const auto parsed = tryParse(target);
    const std::vector<VersionModel> listed = versions.listVersions(projectId);
    valid = parsed && *parsed < SemanticVersion::parse(project.currentVersion) &&
            std::any_of(listed.begin(), listed.end(), [&](const VersionModel& v) { return v.version == target; });
  } catch (const std::exception&) {
    valid = false;  // an unparsable current version or an unreadable catalogue
  }
  if (!valid) {
    throw InputError("That rollback target is no longer available. Refresh and choose an earlier snapshot.");
  }
  return project;
}

RollbackResult rollback(const ProjectRepository& repository, const VersionService& versions,
                        const ProjectModel& shown, const std::string& target, const WorkControl& control) {
  const VaultLock lock = lockProjectForWriting(shown.id);
  const ProjectModel project = checkRollbackTarget(repository, versions, shown.id, target);
  if (project.currentVersion != shown.currentVersion) {
    throw InputError("The project changed since this rollback was chosen; it is now at v" + project.currentVersion +
                     ". Review it and try again.");
  }
  requireWritableDirectory(VaultPaths::getProjectDir(project.id));
  // The restore below throws away uncommitted work; keep it first, as
  // cleaning the working tree does. No backup, no restore.
  std::optional<WorkingTreeBackup> backup =
      backupWorkingTree(project.id, project.currentVersion, project.path, LocalDateTime::now());
  versions.restoreSnapshot(project.id, target, project.path, control);

  const SemanticVersion limit = SemanticVersion::parse(target);
  std::vector<VersionModel> remaining;
  std::vector<std::string> discarded;
  for (VersionModel& record : versions.listVersions(project.id)) {
    if (limit < SemanticVersion::parse(record.version)) {
      discarded.push_back(record.version);
    } else {
      remaining.push_back(std::move(record));
    }
  }
  const ProjectModel stored = repository.updateProject(
      project.copyWith({.lastOpenedAt = LocalDateTime::now(),
                        .currentVersion = target,
                        .versionCount = static_cast<std::int64_t>(remaining.size()),
                        .hasUncommittedChanges = false}));
  Json metadata = Json::object();
  metadata["version"] = target;
  HistoryEntry entry{uuidV4(), HistoryEventType::rollback, LocalDateTime::now(), "Rolled back to v" + target,
                     std::move(metadata)};
  repository.appendHistory(project.id, entry);
  for (const std::string& version : discarded) versions.deleteVersion(project.id, version);
  return {stored, std::move(remaining), std::move(backup), std::move(entry)};
}

}  // namespace kivo
