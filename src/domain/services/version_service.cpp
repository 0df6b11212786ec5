/*
 * Holds the version service's clocks and pool, and builds the snapshot paths its catalogue code
 * reads from.
 */
#include "domain/services/version_service.h"

#include <utility>

#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_paths.h"
#include "domain/services/next_version.h"

namespace kivo {

// The pool is kept by address, so it must outlive the service.
VersionService::VersionService(Clock now, FileClock fileNow, ThreadPool& pool)
    : now_(std::move(now)), fileNow_(std::move(fileNow)), pool_(&pool) {}

SemanticVersion VersionService::nextVersion(std::string_view current, VersionBump bump) {
  // Unqualified, the name would find this member and recurse.
  return kivo::nextVersion(current, bump);
}

std::filesystem::path VersionService::versionDir(const std::string& projectId, const std::string& version) {
  // Checked before joining, since an absolute path would replace the versions folder and ".."
  // would climb out of it.
  requirePlainSegment(version, "version");
  return VaultPaths::getVersionsDir(projectId) / std::filesystem::path(version);
}

}  // namespace kivo
