/*
 * Keeps uncommitted work by backing up a changed working folder, then thins old checkpoints by
 * age. takeCheckpoint holds the project lock while it scans, compares the changes with the newest
 * usable checkpoint, backs up if they differ and deletes what checkpointsToPrune names. The backup
 * comes before the second listing, so a new checkpoint takes part in the pruning. The age rule
 * works on ids and times alone.
 */
#include "domain/workflows/checkpoints.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/working_folder_scan.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/registered_folder.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The limits are ages from now, not lengths added together: daily thinning covers ages over 24 up
// to 168 hours, weekly thinning over 168 up to 672.
constexpr std::chrono::hours kKeepAll{24};
constexpr std::chrono::hours kDailyFor{7 * 24};
constexpr std::chrono::hours kWeek{7 * 24};
constexpr std::chrono::hours kWeeklyFor{4 * 7 * 24};

// Whether the newest checkpoint already holds the working folder as it is:
// it lists exactly the paths that differ now, each deleted one as deleted
// and each other one with the digest the file has now.
bool newestCheckpointIsCurrent(const Vault& vault, const ProjectModel& project, const ChangeSummary& changes) {
  const std::vector<BackupSummary> backups = listBackups(vault, project.id);
  // Taking the first match as the newest relies on listBackups putting newer backups first.
  const auto newest = std::find_if(backups.begin(), backups.end(),
                                   [](const BackupSummary& backup) { return backup.checkpoint && !backup.problem; });
  if (newest == backups.end()) return false;
  const std::map<std::string, std::string> kept = backupContents(vault, project.id, newest->id);
  // With equal counts, finding each changed path below also rules out leftovers: two paths kept
  // but one changed now gives 2 != 1.
  if (kept.size() != changes.totalChanged()) return false;
  for (const FileChange& change : changes.all()) {
    const auto found = kept.find(change.path);
    if (found == kept.end()) return false;
    if (change.type == FileChangeType::deleted) {
      if (!found->second.empty()) return false;
      continue;
    }
    // The file is read and hashed only when the scan left no digest.
    const std::string digest = change.hash ? *change.hash : FileJobs::hashFile(pathFromText(project.path) / pathFromText(change.path));
    if (found->second.empty() || found->second != digest) return false;
  }
  return true;
}

}  // namespace

CheckpointRun takeCheckpoint(const ProjectRepository& repository, const std::string& projectId, LocalDateTime now) {
  Vault& vault = repository.vault();
  const VaultLock lock = lockProjectForWriting(vault, projectId);
  std::optional<ProjectModel> project = repository.loadProject(projectId);
  if (!project) throw InputError("Project metadata is unavailable.");
  CheckpointRun run;
  // With the error code, a folder that cannot be examined counts as absent instead of throwing,
  // and pruning still runs.
  std::error_code missing;
  if (fs::is_directory(pathFromText(project->path), missing)) {
    requireRegisteredFolder(repository, *project);
    const ChangeSummary changes = scanAgainstCurrentVersion(vault, *project);
    if (changes.hasChanges() && !newestCheckpointIsCurrent(vault, *project, changes)) {
      run.taken = backupWorkingTree(vault, project->id, project->currentVersion, pathFromText(project->path), now, {}, nullptr, true);
    }
  }
  std::vector<std::pair<std::string, LocalDateTime>> checkpoints;
  for (const BackupSummary& backup : listBackups(vault, project->id)) {
    // Ordinary backups, and checkpoints without a readable time, never reach the age rule, so they
    // are not deleted here.
    if (backup.checkpoint && backup.createdAt) checkpoints.emplace_back(backup.id, *backup.createdAt);
  }
  for (const std::string& id : checkpointsToPrune(checkpoints, now)) {
    deleteBackup(vault, project->id, id);
    run.pruned.push_back(id);
  }
  return run;
}

std::vector<std::string> checkpointsToPrune(const std::vector<std::pair<std::string, LocalDateTime>>& checkpoints,
                                            LocalDateTime now) {
  std::vector<std::pair<std::string, LocalDateTime>> newestFirst = checkpoints;
  std::sort(newestFirst.begin(), newestFirst.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // Past the first day, one checkpoint per period: a day (by calendar day)
  // for the first week, then a week (counted back from now) for four weeks.
  std::set<std::pair<int, std::int64_t>> keptPeriods;
  std::vector<std::string> pruned;
  for (const auto& [id, taken] : newestFirst) {
    const auto age = now - taken;
    bool keep = false;
    if (age <= kKeepAll) {
      keep = true;
    } else if (age <= kDailyFor) {
      // Newest first, the first insert for a day wins: of 17:00 and 09:00 three days ago, 09:00 is
      // pruned. The leading 0 or 1 keeps day and week keys apart.
      keep = keptPeriods.insert({0, taken.startOfDay().microsSinceEpoch()}).second;
    } else if (age <= kWeeklyFor) {
      // Whole weeks of age form the key: 10 and 13 days both give 1, so the older goes, while 15
      // days gives 2.
      keep = keptPeriods.insert({1, static_cast<std::int64_t>(age / kWeek)}).second;
    }
    if (!keep) pruned.push_back(id);
  }
  return pruned;
}

}  // namespace kivo
