#include "domain/workflows/rollback.h"

#include <algorithm>
#include <future>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "data/models/semantic_version.h"
#include "domain/services/file_jobs.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/working_file_guard.h"
#include "domain/services/working_folder_journal.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/registered_folder.h"

namespace kivo {

namespace {

std::optional<SemanticVersion> tryParse(std::string_view text) {
  // Turns a FormatError into nullopt, so one odd version name is skipped instead of ending the
  // whole listing. Other exceptions pass through.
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
    // The index is kept beside the parsed version because the result must point into the unsorted
    // input. For 1.0.0, 2.0.0, 1.10.0 and 1.9.0 with 2.0.0 current, entries 0, 2 and 3 remain and
    // come out as 2, 3, 0, since minor version 10 ranks above 9.
    if (auto parsed = tryParse(versions[i]); parsed && *parsed < current) lower.emplace_back(*parsed, i);
  }
  // Versions that compare equal keep their input order.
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

namespace {

// The project record as stored and the versions up to `target`, ascending,
// once `target` is checked as checkRollbackTarget describes.
struct CheckedTarget {
  ProjectModel project;
  // Includes `target` itself, so its size is the version count stored after the rollback.
  std::vector<std::string> kept;
};

CheckedTarget checkTarget(const SnapshotSettings& versions, ProjectModel project, const std::string& target) {
  const std::string& projectId = project.id;
  std::vector<std::string> kept;
  bool valid = false;
  try {
    const auto parsed = tryParse(target);
    if (parsed && *parsed < SemanticVersion::parse(project.currentVersion)) {
      // Only the versions that stay are looked at: the newer ones go unread.
      kept = VersionCatalogue(versions).listVersionNames(projectId, target);
      valid = std::find(kept.begin(), kept.end(), target) != kept.end();
    }
  } catch (const std::exception&) {
    valid = false;  // an unparsable current version or an unreadable catalogue
  }
  if (!valid) {
    throw InputError("That rollback target is no longer available. Refresh and choose an earlier snapshot.");
  }
  return {std::move(project), std::move(kept)};
}

}  // namespace

ProjectModel checkRollbackTarget(const ProjectRepository& repository, const SnapshotSettings& versions,
                                 const std::string& projectId, const std::string& target) {
  return checkTarget(versions, storedProjectRecord(repository, projectId), target).project;
}

RollbackResult rollback(const ProjectRepository& repository, const SnapshotSettings& versions,
                        const ProjectModel& shown, const std::string& target, const WorkControl& control,
                        DiscardedRemoval removal) {
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  CheckedTarget checked = checkTarget(versions, session.project(), target);
  requireRegisteredFolder(repository, checked.project);
  session.setProject(checked.project);
  const ProjectModel& project = checked.project;
  if (project.currentVersion != shown.currentVersion) {
    throw InputError("The project changed since this rollback was chosen; it is now at v" + project.currentVersion +
                     ". Review it and try again.");
  }
  requireWritableDirectory(repository.paths().getProjectDir(project.id));
  // The restore below throws away uncommitted work; keep it first, as
  // cleaning the working tree does (no backup, no restore), and restore the
  // folder as the backup's scan saw it. The target's record is read
  // meanwhile.
  std::future<std::optional<VersionModel>> targetRecord =
      std::async(std::launch::async, [&] { return VersionCatalogue(versions).loadVersion(project.id, target); });
  std::vector<ScannedFile> files;
  const std::int64_t scannedFrom = DigestCache::nowNs();
  std::optional<WorkingTreeBackup> backup = backupWorkingTree(session, repository.vault().now(), {}, &files);
  WorkingFileGuard guard(repository.vault(), project.id, project.currentVersion, pathFromText(project.path), files, scannedFrom,
                         backup);
  const std::optional<VersionModel> record = targetRecord.get();

  // The plan is on disk before the first working file changes: a kill from
  // here on is finished by the next writer (recoverProject), never left as
  // a folder silently between two versions.
  Json metadata = Json::object();
  metadata["version"] = target;
  WorkingFolderJournal journal{.operation = "rollback",
                               .fromVersion = project.currentVersion,
                               .restoredVersion = target,
                               .movesRecord = true,
                               .backupId = backup ? std::optional(backupId(*backup)) : std::nullopt,
                               .entry = {uuidV4(), HistoryEventType::rollback, repository.vault().now(),
                                         "Rolled back to v" + target, std::move(metadata)}};
  writeWorkingFolderJournal(repository.paths(), project.id, journal);
  try {
    if (!record) throw GeneralError("Version metadata not found for " + target);
    SnapshotRestore(versions).restoreFromScan(session, target, *record, files, guard, control);
  } catch (const OperationCancelled&) {
    removeWorkingFolderJournal(repository.paths(), project.id);  // cancelled while checking: no working file changed
    throw;
  }

  // The new state is recorded before the newer versions go; the journal
  // proves to the next writer that they were given up.
  FinishedOperation finished =
      finishWorkingFolderOperation(repository, versions, project, journal, false, guard.leftAny());
  RollbackResult result{std::move(finished.project), std::move(checked.kept), std::move(backup), journal.entry,
                        std::move(finished.discarded)};
  if (removal == DiscardedRemoval::beforeReturning) {
    removeDiscardedVersions(result.discarded);
    result.discarded.clear();
  }
  result.meanwhile = guard.finish();  // last: a writer seen at work may write until here
  return result;
}

void removeDiscardedVersions(const std::vector<std::filesystem::path>& discarded) {
  for (const std::filesystem::path& trash : discarded) removeAbandonedTree(trash);
}

}  // namespace kivo
