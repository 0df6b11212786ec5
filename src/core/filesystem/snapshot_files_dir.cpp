/*
 * Builds the path of a version's files from two caller-given names, checking both before they are
 * joined so that neither can add or climb a level.
 */
#include "core/filesystem/snapshot_files_dir.h"

#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_paths.h"

namespace kivo {

std::filesystem::path snapshotFilesDir(const VaultPaths& paths, std::string_view projectId, std::string_view version) {
  requirePlainSegment(projectId, "project id");
  requirePlainSegment(version, "version");
  return paths.getProjectsDir() / std::filesystem::path(projectId) / "versions" /
         std::filesystem::path(version) / "files";
}

}  // namespace kivo
