// SnapshotIntegrity: checking stored files against their records, and
// putting the recorded bytes back into damaged ones.
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/filesystem/directory_handles.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/regular_files.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/platform/directory_entries.h"
#include "core/support/path_text.h"
#include "core/support/json.h"
#include "data/models/project_model.h"
#include "domain/services/file_jobs.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/version_catalogue.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The recorded paths of several versions that want the same bytes and found
// the same damaged stored file there (or nothing at all): one repair serves
// them all.
struct DamagedGroup {
  std::string path;
  std::string digest;
  std::vector<std::size_t> versions;  // positions in the catalogue, ascending
};

// Groups the damaged files: by recorded path, recorded digest and the stored
// file found (device and inode; none when missing), in catalogue order.
std::vector<DamagedGroup> groupDamage(const std::vector<VersionModel>& versions,
                                      const std::vector<std::vector<DamagedFile>>& damaged) {
  using Key = std::tuple<std::string, std::string, std::uint64_t, std::uint64_t>;
  std::map<Key, std::size_t> positions;
  std::vector<DamagedGroup> groups;
  for (std::size_t v = 0; v < versions.size(); ++v) {
    for (const DamagedFile& file : damaged[v]) {
      const std::string& digest = *versions[v].fileHashes.find(file.path);
      const auto [it, isNew] = positions.try_emplace(Key{file.path, digest, file.device, file.inode}, groups.size());
      if (isNew) groups.push_back({file.path, digest, {}});
      groups[it->second].versions.push_back(v);
    }
  }
  return groups;
}

// A place that may hold the bytes a group wants: a folder and a relative path
// below it, read without following a link below the folder.
struct Candidate {
  fs::path root;
  std::string path;
  RepairSource source;
};

// Backups of the project, newest first.
std::vector<std::string> backupNames(const VaultPaths& paths, const std::string& projectId) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(paths.getProjectDir(projectId) / kBackupsDirName, error)) {
    const std::string name = pathText(entry.path().filename());
    if (!name.starts_with('.') && entry.is_directory() && !entry.is_symlink()) names.push_back(name);
  }
  std::sort(names.rbegin(), names.rend());
  return names;
}

// Every source of `group`'s bytes, in the order they are tried: stored copies
// of the same digest that verified in this run (those at the same path
// first), the file at that path in the working folder, and in backups, newest
// first. Each is checked by its digest before and after it is copied.
class Sources {
 public:
  Sources(const VaultPaths& paths, const std::string& projectId, const std::vector<VersionModel>& versions,
          const std::vector<std::vector<DamagedFile>>& damaged, const std::vector<DamagedGroup>& groups,
          const std::function<fs::path(const std::string&)>& filesDir,
          const std::optional<fs::path>& workingPath)
      : versions_(versions), filesDir_(filesDir), workingPath_(workingPath), backups_(backupNames(paths, projectId)),
        backupsDir_(paths.getProjectDir(projectId) / kBackupsDirName) {
    for (const DamagedGroup& group : groups) healthy_.try_emplace(group.digest);
    for (std::size_t v = 0; v < versions.size(); ++v) {
      std::set<std::string_view> broken;
      for (const DamagedFile& file : damaged[v]) broken.insert(file.path);
      for (const auto& [path, digest] : versions[v].fileHashes) {
        const auto it = healthy_.find(digest);
        if (it != healthy_.end() && !broken.contains(path)) it->second.emplace_back(v, &path);
      }
    }
  }

  std::vector<Candidate> of(const DamagedGroup& group) const {
    std::vector<Candidate> candidates;
    for (const auto& [v, path] : healthy_.at(group.digest)) {
      const std::string& version = versions_[v].version;
      candidates.push_back({filesDir_(version), *path, {RepairSource::Kind::storedCopy, version, *path}});
    }
    std::stable_partition(candidates.begin(), candidates.end(),
                          [&](const Candidate& c) { return c.path == group.path; });
    if (workingPath_) {
      candidates.push_back({*workingPath_, group.path, {RepairSource::Kind::workingFolder, "", group.path}});
    }
    for (const std::string& name : backups_) {
      candidates.push_back({backupsDir_ / name / "files", group.path, {RepairSource::Kind::backup, name, group.path}});
    }
    return candidates;
  }

 private:
  const std::vector<VersionModel>& versions_;
  std::function<fs::path(const std::string&)> filesDir_;
  std::optional<fs::path> workingPath_;
  std::vector<std::string> backups_;
  fs::path backupsDir_;
  // For each wanted digest, the stored copies that hold it: (version position, path).
  std::unordered_map<std::string, std::vector<std::pair<std::size_t, const std::string*>>> healthy_;
};

// The regular file at `path` below `root`, reached without following a link
// below `root`, when it holds `digest`; nothing otherwise, also when it
// cannot be read: a source that fails is passed over.
std::optional<OpenFile> openHolding(const fs::path& root, const std::string& path, const std::string& digest) {
  try {
    DirectoryHandles dirs(root, false);
    const auto [dir, name] = splitParent(path);
    const DirectoryHandles::Handle handle = dirs.open(dir);
    if (!handle) return std::nullopt;
    std::optional<OpenFile> file = openRegularIfThere(*handle, name.c_str(), root / pathFromText(path));
    if (!file || stream(file->first.get(), root / pathFromText(path)).digest != digest) return std::nullopt;
    return file;
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
}

// One damaged location on its way to being replaced: the directory holding
// it (made where missing, never through a link) and its name.
struct Target {
  fs::path path;
  DirectoryHandles::Handle dir;
  std::string name;
};

Target openTarget(const fs::path& filesDir, const std::string& path) {
  DirectoryHandles dirs(filesDir, true);
  const auto [dir, name] = splitParent(path);
  return {filesDir / pathFromText(path), dirs.open(dir), name};
}

// Removes the temporary files a killed repair may have left beside `target`.
void removeAbandonedTemporaries(const Target& target) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(target.path.parent_path(), error)) {
    const std::string name = pathText(entry.path().filename());
    if (name.starts_with(target.name + ".") && isTempName(name) && !mayBeInUse(name)) {
      removeAt(*target.dir, name.c_str());
    }
  }
}

// Publishes the temporary file `tempName` beside `target` under the
// target's name, replacing what is there, and makes the rename durable.
void publish(const Target& target, const std::string& tempName) {
  if (!renameAt(*target.dir, tempName.c_str(), *target.dir, target.name.c_str())) {
    const int error = errno;
    removeAt(*target.dir, tempName.c_str());
    throwErrno("cannot replace file", target.path, error);
  }
  syncDirectory(target.dir->get(), target.path.parent_path());
}

// Writes `source` (which held `digest` a moment ago) to a unique temporary
// file beside `target` with `mode`, flushes it, and renames it over the
// target when what was written still has the digest. False, with nothing
// left behind, when it does not.
bool replaceWithCopy(const OpenFile& source, const fs::path& sourcePath, const Target& target,
                     const std::string& digest, std::uint32_t mode) {
  const std::string tempName = pathText(uniqueTempPath(pathFromText(target.name)));
  const Streamed written = writeCopy(source, sourcePath, *target.dir, tempName,
                                     target.path.parent_path() / pathFromText(tempName), mode, true);
  if (written.digest != digest) {
    removeAt(*target.dir, tempName.c_str());
    return false;
  }
  publish(target, tempName);
  return true;
}

// Makes `target` another name of the repaired file `repaired` (through a
// hard link published by rename), or a verified copy of it where no link can
// be made.
void replaceWithRepaired(const Target& repaired, const Target& target, const std::string& digest,
                         std::uint32_t mode) {
  const std::string tempName = pathText(uniqueTempPath(pathFromText(target.name)));
  if (hardLink(*repaired.dir, repaired.name.c_str(), *target.dir, tempName.c_str()) == 0) {
    publish(target, tempName);
    return;
  }
  const OpenFile file = openRegular(*repaired.dir, repaired.name.c_str(), repaired.path);
  if (!replaceWithCopy(file, repaired.path, target, digest, mode)) {
    throwErrno("repaired file changed while it was copied", repaired.path, EIO);
  }
}

// The mode of the repaired file: the read and execute bits the damaged file
// had, or the source's when it was missing.
std::uint32_t repairedMode(const Target& target, const OpenFile& source) {
  const auto damaged = statIfThere(*target.dir, target.name.c_str(), target.path);
  return storedMode(damaged && damaged->isRegular() ? damaged->mode : source.second.mode);
}

// Replaces every location of `group` with the first candidate that holds its
// digest and returns that candidate's source; nothing, with every location
// left as it was, when none does.
std::optional<RepairSource> repairGroup(const DamagedGroup& group, const std::vector<fs::path>& locations,
                                        const std::vector<Candidate>& candidates) {
  std::vector<Target> targets;
  for (const Candidate& candidate : candidates) {
    const std::optional<OpenFile> file = openHolding(candidate.root, candidate.path, group.digest);
    if (!file) continue;
    if (targets.empty()) {
      for (const fs::path& filesDir : locations) {
        targets.push_back(openTarget(filesDir, group.path));
        removeAbandonedTemporaries(targets.back());
      }
    }
    const std::uint32_t mode = repairedMode(targets.front(), *file);
    if (!replaceWithCopy(*file, candidate.root / pathFromText(candidate.path), targets.front(), group.digest, mode)) {
      continue;
    }
    for (std::size_t i = 1; i < targets.size(); ++i) {
      replaceWithRepaired(targets.front(), targets[i], group.digest, mode);
    }
    return candidate.source;
  }
  return std::nullopt;
}

// The current version the project record names, when it can be read.
std::optional<std::string> recordedCurrentVersion(const VaultPaths& paths, const std::string& projectId) {
  try {
    const std::optional<Json> record = readJsonFileIfExists(paths.getProjectMeta(projectId));
    if (record) return ProjectModel::fromJson(*record).currentVersion;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

IntegrityReport SnapshotIntegrity::verifyIntegrity(const std::string& projectId, const WorkControl& control) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::shared);
  const VersionCatalogue catalogue(settings_);
  const std::vector<std::string> names = catalogue.listVersionNames(projectId);
  // One run over every snapshot, one record at a time, so that a file shared
  // by several is read once. A snapshot without "files" reports every
  // recorded file missing; nothing is created to look at it.
  std::vector<std::string> versions;
  const SnapshotVerifyFeed feed = [&](const std::function<void(SnapshotVerifyRequest)>& add) {
    catalogue.forEachVersionDigests(projectId, names, [&](const std::string& version, BaselineDigests& digests) {
      versions.push_back(version);
      add({VersionCatalogue::versionDir(settings_.paths(), projectId, version) / "files", std::move(digests)});
    });
  };
  const auto damaged =
      FileJobs::findDamagedFiles(feed, static_cast<std::int64_t>(names.size()), control, *settings_.vault);
  IntegrityReport report{static_cast<std::int64_t>(names.size()), {}};
  // Under the shared lock no listed record can go: one the walk did not reach
  // is not where its version says (a record naming another version than its
  // folder's), and the check must not pass over it.
  for (const std::string& name : names) {
    if (std::find(versions.begin(), versions.end(), name) == versions.end()) {
      report.problems.push_back(name + ": no snapshot folder holds the record of this version");
    }
  }
  // The snapshot the record names as current must be among them: without it
  // the folder has no baseline and no commit can follow. (A project
  // registered without any snapshot yet has no baseline to miss.)
  if (const std::optional<std::string> current = versions.empty() ? std::nullopt : recordedCurrentVersion(settings_.paths(), projectId)) {
    const bool listed = std::find(versions.begin(), versions.end(), *current) != versions.end();
    if (!listed) report.problems.push_back(*current + ": the project's current version has no snapshot");
  }
  for (std::size_t i = 0; i < versions.size(); ++i) {
    for (const DamagedFile& file : damaged[i]) report.problems.push_back(versions[i] + ": " + problemText(file));
  }
  return report;
}


RepairReport SnapshotIntegrity::repairSnapshots(const std::string& projectId,
                                                const std::optional<fs::path>& workingPath) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  const std::vector<VersionModel> versions = VersionCatalogue(settings_).listVersions(projectId);
  const auto filesDir = [&](const std::string& version) {
    return VersionCatalogue::versionDir(settings_.paths(), projectId, version) / "files";
  };
  std::vector<SnapshotVerifyRequest> requests;
  requests.reserve(versions.size());
  for (const VersionModel& version : versions) requests.push_back({filesDir(version.version), version.fileHashes});
  const std::vector<std::vector<DamagedFile>> damaged = FileJobs::findDamagedFiles(requests, {}, *settings_.vault);
  const std::vector<DamagedGroup> groups = groupDamage(versions, damaged);
  RepairReport report;
  if (groups.empty()) return report;
  const Sources sources(settings_.paths(), projectId, versions, damaged, groups, filesDir, workingPath);
  for (const DamagedGroup& group : groups) {
    StoredFileRepair repair{group.path, {}, std::nullopt};
    std::vector<fs::path> locations;
    for (const std::size_t v : group.versions) {
      repair.versions.push_back(versions[v].version);
      locations.push_back(filesDir(versions[v].version));
    }
    repair.source = repairGroup(group, locations, sources.of(group));
    (repair.source ? report.repaired : report.unrepaired).push_back(std::move(repair));
  }
  // Each repaired file and its rename are durable already; the folders made
  // for missing ones become so before the caller records the repair.
  if (!report.repaired.empty()) syncFileSystemOf(settings_.paths().getProjectDir(projectId));
  return report;
}

}  // namespace kivo
