/*
 * Derives one file's history from the digests that neighbouring catalogue versions record for it,
 * not from file contents. Each change also carries the name of the version before it, and
 * fileChangeDiff later uses that pair to pick the two copies to compare. The lock taken for the
 * history is released when the list is returned, so it does not cover a later diff.
 */
#include "domain/workflows/file_history.h"

#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_lock.h"
#include "core/vault/vault.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/version_diff.h"

namespace kivo {

std::vector<FileVersionChange> fileHistory(const SnapshotSettings& versions, const ProjectModel& project,
                                           std::string_view path) {
  requireSafeRelativePath(path, "the file history");
  const VaultLock lock = VaultLock::project(*versions.vault, project.id, LockMode::shared);
  const std::vector<VersionModel> catalogue = VersionCatalogue(versions).listVersions(project.id);
  std::vector<FileVersionChange> changes;
  const std::string* before = nullptr;  // the digest in the previous version, when it held the file
  // Walks from the oldest version to the newest. Digests a, a, b, none, b give added at position
  // 0, modified at 2, deleted at 3 and added again at 4.
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    const VersionModel& version = catalogue[position];
    const std::string* now = version.fileHashes.find(path);
    // Without this test a version that lacks the file, following another that lacks it, would
    // count as changed and be reported as added.
    if (now != nullptr || before != nullptr) {
      const bool changed = now == nullptr || before == nullptr || *now != *before;
      if (changed) {
        changes.push_back({.version = version.version,
                           .message = version.message,
                           .createdAt = version.createdAt,
                           .change = before == nullptr ? FileChangeType::added
                                     : now == nullptr  ? FileChangeType::deleted
                                                       : FileChangeType::modified,
                           .previous = position == 0 ? std::nullopt
                                                     : std::optional(catalogue[position - 1].version)});
      }
    }
    // Moves on even when nothing changed, and becomes null after a deletion so that a returning
    // file counts as added.
    before = now;
  }
  return {changes.rbegin(), changes.rend()};
}

FileDiff fileChangeDiff(const SnapshotSettings& versions, const ProjectModel& project,
                        const FileVersionChange& change, std::string_view path, std::size_t context) {
  const ComparedState to = ComparedState::ofVersion(change.version);
  if (change.previous) {
    return diffStateFile(versions, project, ComparedState::ofVersion(*change.previous), to, path, context);
  }
  const VaultLock lock = VaultLock::project(*versions.vault, project.id, LockMode::shared);
  // With no earlier version to read, the old side is passed as absent.
  return diffCopies(std::string(path), std::nullopt, readSnapshotCopy(versions.paths(), project.id, change.version, path), context);
}

}  // namespace kivo
