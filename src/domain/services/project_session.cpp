/*
 * Opens a project under its lock and loads its records lazily, keeping each for later calls. The
 * current version's record and digests are found through the project record, so asking for either
 * may load that first.
 */
#include "domain/services/project_session.h"

#include <utility>

#include "core/support/errors.h"
#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_settings.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/version_catalogue.h"

namespace kivo {
namespace {

VaultLock lockFor(const ProjectRepository& repository, const std::string& projectId, LockMode mode) {
  if (mode == LockMode::exclusive) return lockProjectForWriting(repository.vault(), projectId);
  return VaultLock::project(repository.vault(), projectId, LockMode::shared);
}

}  // namespace

// The lock is taken with the member projectId_, as the parameter has been moved from by then; this
// needs projectId_ to stay declared before lock_.
ProjectSession::ProjectSession(const ProjectRepository& repository, const SnapshotSettings& versions,
                               std::string projectId, LockMode mode)
    : repository_(&repository),
      versions_(&versions),
      projectId_(std::move(projectId)),
      lock_(lockFor(repository, projectId_, mode)) {}

Vault& ProjectSession::vault() const { return repository_->vault(); }

const VaultPaths& ProjectSession::paths() const { return repository_->paths(); }

const ProjectModel& ProjectSession::project() {
  if (!project_) {
    std::optional<ProjectModel> stored = repository_->loadProject(projectId_);
    if (!stored) throw InputError("Project metadata is unavailable.");
    project_ = std::move(stored);
  }
  return *project_;
}

const std::vector<GoalModel>& ProjectSession::goals() {
  if (!goals_) goals_ = repository_->loadGoals(projectId_);
  return *goals_;
}

const std::optional<VersionModel>& ProjectSession::currentVersionRecord() {
  // The outer optional says whether a lookup was made, the inner whether a record exists, so a
  // missing record is remembered and not looked up again.
  if (!current_) current_ = VersionCatalogue(*versions_).loadVersion(projectId_, project().currentVersion);
  return *current_;
}

const std::optional<BaselineDigests>& ProjectSession::currentVersionDigests() {
  if (!currentDigests_) {
    if (current_) {
      // Both branches yield an inner optional, so even the empty one marks the digests as loaded.
      currentDigests_ = *current_ ? std::optional<BaselineDigests>((*current_)->fileHashes) : std::nullopt;
    } else {
      currentDigests_ = VersionCatalogue(*versions_).loadVersionDigests(projectId_, project().currentVersion);
    }
  }
  return *currentDigests_;
}

}  // namespace kivo
