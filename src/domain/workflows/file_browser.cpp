/*
 * Serves one file browser from two sources, a live folder and a stored version. Live listings walk
 * the disk and apply the folder's ignore rules, while version listings come from the catalogue
 * record alone, so a listed version file can still prove missing when it is previewed. Failures in
 * the listings reach the caller; the preview turns them into a message.
 */
#include "domain/workflows/file_browser.h"

#include <exception>

#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/snapshot_files_dir.h"
#include "domain/services/version_catalogue.h"

namespace kivo {

std::vector<std::string> browseWorkingFiles(const std::filesystem::path& workingFolder) {
  const IgnoreRules rules = IgnoreRules::forDirectory(workingFolder);
  return listWorkingFiles(workingFolder, [&rules](const std::string& path) { return rules.isIgnored(path); });
}

WorkingFileListing browseWorkingFilesWithIgnored(const std::filesystem::path& workingFolder) {
  const IgnoreRules rules = IgnoreRules::forDirectory(workingFolder);
  // The filter rejects nothing, so one walk yields the full sorted list, and testing that list
  // afterwards keeps the ignored paths in the same order.
  WorkingFileListing listing{listWorkingFiles(workingFolder, [](const std::string&) { return false; }), {}};
  for (const std::string& path : listing.paths) {
    if (rules.isIgnored(path)) listing.ignored.push_back(path);
  }
  return listing;
}

std::vector<std::string> browseVersionFiles(const SnapshotSettings& versions, const std::string& projectId,
                                            const std::string& version) {
  const std::optional<VersionModel> record = VersionCatalogue(versions).loadVersion(projectId, version);
  if (!record) return {};
  std::vector<std::string> paths;
  paths.reserve(record->fileHashes.size());
  for (const auto& [path, digest] : record->fileHashes) paths.push_back(path);
  return listSnapshotFiles(std::move(paths));
}

FilePreview previewBrowsedFile(const VaultPaths& paths, const std::string& projectId,
                               const std::filesystem::path& workingFolder, const std::optional<std::string>& version,
                               const std::string& relativePath) {
  std::filesystem::path base;
  // Only the choice of the base folder needs this guard, because previewFile handles its own
  // failures.
  try {
    base = version ? snapshotFilesDir(paths, projectId, *version) : workingFolder;
  } catch (const std::exception&) {
    return {std::nullopt, std::string(kPreviewUnreadable)};
  }
  return previewFile(base, relativePath);
}

}  // namespace kivo
