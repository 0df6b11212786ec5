// The catalogue side of VersionService: reading, listing, checking and
// measuring snapshots.
#include <algorithm>
#include <utility>

#include "core/filesystem/file_io.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "domain/services/background_file_tasks.h"
#include "domain/services/version_service.h"

namespace fs = std::filesystem;

namespace kivo {

std::optional<VersionModel> VersionService::loadVersion(const std::string& projectId,
                                                        const std::string& version) const {
  std::optional<std::string> text = readFileIfExists(versionDir(projectId, version) / "meta.json");
  if (!text) return std::nullopt;
  const Json json = parseJson(*text);
  text.reset();  // a record of 100,000 digests: keep at most two forms of it at once
  return VersionModel::fromJson(json);
}

std::vector<VersionModel> VersionService::listVersions(const std::string& projectId) const {
  std::vector<std::pair<SemanticVersion, VersionModel>> found;
  for (const auto& entry : fs::directory_iterator(VaultPaths::getVersionsDir(projectId))) {
    // Hidden names are snapshots under construction; a linked directory is not
    // a snapshot of this vault and is never followed.
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || entry.is_symlink() || name.starts_with('.') || !isPlainSegment(name)) continue;
    if (auto record = loadVersion(projectId, name)) {
      SemanticVersion order = SemanticVersion::parse(record->version);
      found.emplace_back(order, std::move(*record));
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VersionModel> versions;
  versions.reserve(found.size());
  for (auto& [order, record] : found) versions.push_back(std::move(record));
  return versions;
}

IntegrityReport VersionService::verifyIntegrity(const std::string& projectId) const {
  std::vector<VersionModel> versions = listVersions(projectId);
  IntegrityReport report{static_cast<std::int64_t>(versions.size()), {}};
  // One run over every snapshot, so that a file shared by several is read
  // once. A snapshot without "files" reports every recorded file missing;
  // nothing is created to look at it.
  std::vector<SnapshotVerifyRequest> requests;
  requests.reserve(versions.size());
  for (auto& version : versions) {
    requests.push_back({versionDir(projectId, version.version) / "files", std::move(version.fileHashes)});
  }
  const auto problems = BackgroundFileTasks::verifySnapshots(requests);
  for (std::size_t i = 0; i < versions.size(); ++i) {
    for (const auto& problem : problems[i]) report.problems.push_back(versions[i].version + ": " + problem);
  }
  return report;
}

DiskUsage VersionService::calculateProjectUsage(const std::string& projectId) const {
  const DirectoryUsageResult usage = BackgroundFileTasks::calculateDirectoryUsage(VaultPaths::getProjectDir(projectId));
  return {usage.bytes, usage.files, usage.bytesOnDisk};
}

}  // namespace kivo
