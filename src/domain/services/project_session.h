#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/baseline_digests.h"
#include "core/filesystem/vault_lock.h"
#include "data/models/goal_model.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"

namespace kivo {

class ProjectRepository;
class Vault;
class VaultPaths;
struct SnapshotSettings;

// One operation on one project: holds the project's lock for its whole life
// and the records read under it, each read at most once, on first use. A
// writing operation opens it exclusively: the lock is taken as
// lockProjectForWriting takes it (recovery runs on the thread's first hold);
// a reading one shared. Whatever the session writes it hands back
// (setProject, setGoals), so later steps see it without reading again.
//
// The repository and the settings must outlive the session. Move-only; use
// on the thread that opened it (the lock is released there).
class ProjectSession {
 public:
  ProjectSession(const ProjectRepository& repository, const SnapshotSettings& versions, std::string projectId,
                 LockMode mode);

  const ProjectRepository& repository() const { return *repository_; }
  const SnapshotSettings& versions() const { return *versions_; }
  Vault& vault() const;
  const VaultPaths& paths() const;
  const std::string& projectId() const { return projectId_; }

  // The stored project record. Fails with InputError "Project metadata is
  // unavailable." when there is none, and with the record's read errors.
  const ProjectModel& project();
  // The project's goals in file order (empty without a goals file); fails
  // as ProjectRepository::loadGoals.
  const std::vector<GoalModel>& goals();
  // The record of the project record's current version, or nullopt when
  // that version has none; fails as VersionCatalogue::loadVersion.
  const std::optional<VersionModel>& currentVersionRecord();
  // Only the digests of that record, as a change scan compares with them
  // (VersionCatalogue::loadVersionDigests: viewed in the record's binary copy
  // where it stands for the record, without one allocation per file); from
  // the record itself when that was read already.
  const std::optional<BaselineDigests>& currentVersionDigests();

  // What this session wrote, for the steps after it.
  void setProject(ProjectModel project) { project_ = std::move(project); }
  void setGoals(std::vector<GoalModel> goals) { goals_ = std::move(goals); }

 private:
  const ProjectRepository* repository_;
  const SnapshotSettings* versions_;
  std::string projectId_;
  VaultLock lock_;
  std::optional<ProjectModel> project_;
  std::optional<std::vector<GoalModel>> goals_;
  std::optional<std::optional<VersionModel>> current_;
  std::optional<std::optional<BaselineDigests>> currentDigests_;
};

}  // namespace kivo
