#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/backups.h"

namespace kivo::torture {

// What must hold in a vault at rest, after the operation that follows a
// crash: every record reads, one project per folder, every project's current
// version listed, every listed version verifies, every version above the
// first has its commit in the history, every goal a version completed links
// it, every backup's manifest reads and its copies hold their digests, and
// nothing temporary is left (temporary files, snapshots or backups being
// built, trash, work folders, commit and operation journals). Returns the
// violations, each as one line.
inline std::vector<std::string> vaultViolations(Vault& vault) {
  namespace fs = std::filesystem;
  std::vector<std::string> violations;
  const ProjectRepository repository(vault, nullptr);
  const SnapshotSettings versions{vault};
  ProjectListing listing;
  try {
    listing = repository.loadProjectListing();
  } catch (const std::exception& error) {
    return {std::string("listing fails: ") + error.what()};
  }
  for (const auto& damaged : listing.damaged) violations.push_back("damaged " + damaged.id + ": " + damaged.reason);
  std::map<std::string, int> folders;
  for (const ProjectModel& project : listing.projects) {
    const std::string label = project.name + " (" + project.id + ")";
    if (++folders[project.path] == 2) violations.push_back("two projects track " + project.path);
    try {
      const auto listed = VersionCatalogue(versions).listVersions(project.id);
      if (std::none_of(listed.begin(), listed.end(), [&](const VersionModel& v) { return v.version == project.currentVersion; })) {
        violations.push_back(label + ": current version " + project.currentVersion + " is not listed");
      }
      for (const BackupSummary& backup : listBackups(vault, project.id)) {
        const auto problem = backup.problem ? backup.problem : backupProblem(vault, project.id, backup.id);
        if (problem) violations.push_back(label + ": backup " + backup.id + ": " + *problem);
      }
      const auto report = SnapshotIntegrity(versions).verifyIntegrity(project.id);
      for (const auto& problem : report.problems) violations.push_back(label + ": " + problem);
      const auto history = repository.loadHistory(project.id, 100000);
      const auto goals = repository.loadGoals(project.id);
      for (std::size_t i = 1; i < listed.size(); ++i) {
        const VersionModel& version = listed[i];
        const std::string message = "Committed v" + version.version + ": ";
        if (std::none_of(history.begin(), history.end(), [&](const HistoryEntry& e) { return e.message.starts_with(message); })) {
          violations.push_back(label + ": no history entry for v" + version.version);
        }
        for (const std::string& goalId : version.completedGoalIds) {
          const auto goal = std::find_if(goals.begin(), goals.end(), [&](const GoalModel& g) { return g.id == goalId; });
          if (goal == goals.end()) continue;
          const auto& linked = goal->linkedCommitVersions;
          if (std::find(linked.begin(), linked.end(), version.version) == linked.end()) {
            violations.push_back(label + ": goal " + goal->title + " does not link v" + version.version);
          }
        }
      }
    } catch (const std::exception& error) {
      violations.push_back(label + ": " + error.what());
    }
  }
  // Leftovers anywhere in the vault (the lock files stay by design).
  const fs::path root = vault.paths().getVaultRoot();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    const bool leftover = isTempName(name) || isTrashName(name) || name.starts_with(".import_") ||
                          name.starts_with(".create-") || name == ".commit-journal.json" || name == ".operation-journal.json" ||
                          (name.starts_with("work-") && it->path().parent_path().filename() == ".locks");
    if (leftover) {
      violations.push_back("left behind: " + fs::relative(it->path(), root).string());
      if (it->is_directory()) it.disable_recursion_pending();
    }
  }
  return violations;
}

}  // namespace kivo::torture
