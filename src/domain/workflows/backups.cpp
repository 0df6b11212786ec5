#include "domain/workflows/backups.h"

#include <algorithm>

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/working_file_copy.h"
#include "core/support/input_text.h"
#include "domain/workflows/record_steps.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

fs::path backupsDir(const std::string& projectId) { return VaultPaths::getProjectDir(projectId) / kBackupsDirName; }

// The names of the finished backups, in no particular order.
std::vector<std::string> backupNames(const std::string& projectId) {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(backupsDir(projectId), missing)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory() && !entry.is_symlink() && !name.starts_with('.')) names.push_back(std::move(name));
  }
  if (missing && missing != std::errc::no_such_file_or_directory) {
    throw fs::filesystem_error("cannot list backups", backupsDir(projectId), missing);
  }
  return names;
}

fs::path requireBackup(const std::string& projectId, const std::string& id) {
  if (isPlainSegment(id) && !id.starts_with('.')) {
    const fs::path dir = backupsDir(projectId) / id;
    if (fs::is_directory(fs::symlink_status(dir))) return dir;
  }
  throw InputError("No backup " + id + ".");
}

// The manifest's added, modified and deleted paths, each safe.
struct Manifest {
  std::string baseVersion;
  std::optional<LocalDateTime> createdAt;
  std::vector<std::string> added, modified, deleted;
};

Manifest readManifest(const fs::path& dir) {
  const Json json = readJsonFile(dir / "manifest.json");
  if (!json.is_object()) throw FormatError("the manifest is not a JSON object");
  Manifest manifest;
  manifest.baseVersion = json.value("base_version", "");
  if (json.contains("created_at") && json["created_at"].is_string()) {
    manifest.createdAt = LocalDateTime::tryParse(json["created_at"].get<std::string>());
  }
  for (auto [key, list] : {std::pair{"added", &manifest.added}, std::pair{"modified", &manifest.modified},
                           std::pair{"deleted", &manifest.deleted}}) {
    if (!json.contains(key)) continue;
    for (const Json& item : json[key]) {
      if (!item.is_string() || !isSafeRelativePath(item.get<std::string>())) {
        throw FormatError(std::string("an unsafe path in \"") + key + "\"");
      }
      list->push_back(item.get<std::string>());
    }
  }
  return manifest;
}

Manifest checkedManifest(const std::string& id, const fs::path& dir) {
  try {
    Manifest manifest = readManifest(dir);
    for (const auto* list : {&manifest.added, &manifest.modified}) {
      for (const std::string& path : *list) {
        if (!fs::is_regular_file(fs::symlink_status(dir / "files" / path))) {
          throw FormatError("missing " + path);
        }
      }
    }
    return manifest;
  } catch (const KivoError& error) {
    throw GeneralError("Backup " + id + " is damaged: " + error.message());
  } catch (const nlohmann::json::exception& error) {
    throw GeneralError("Backup " + id + " is damaged: " + error.what());
  }
}

// Removes the working entry at `relative` unless a link or a non-directory
// lies on the way to it. Returns whether something was removed.
bool removeWorkingEntry(const fs::path& root, const std::string& relative) {
  fs::path at = root;
  const fs::path path(relative);
  for (auto part = path.begin(); part != path.end(); ++part) {
    at /= *part;
    const fs::file_status status = fs::symlink_status(at);
    if (std::next(part) == path.end()) {
      return (fs::is_regular_file(status) || fs::is_symlink(status)) && fs::remove(at);
    }
    if (!fs::is_directory(status)) return false;
  }
  return false;
}

}  // namespace

std::string backupId(const WorkingTreeBackup& backup) { return backup.directory.filename().string(); }

std::optional<std::string> backupNotice(const std::optional<WorkingTreeBackup>& backup) {
  if (!backup) return std::nullopt;
  return "Uncommitted changes were backed up as " + backupId(*backup) + ".";
}

std::vector<BackupSummary> listBackups(const std::string& projectId) {
  std::vector<std::string> names = backupNames(projectId);
  std::sort(names.begin(), names.end(), std::greater<>());
  std::vector<BackupSummary> backups;
  for (const std::string& name : names) {
    BackupSummary summary{name, backupsDir(projectId) / name};
    try {
      const Manifest manifest = readManifest(summary.directory);
      summary.createdAt = manifest.createdAt;
      summary.baseVersion = manifest.baseVersion;
      summary.added = manifest.added.size();
      summary.modified = manifest.modified.size();
      summary.deleted = manifest.deleted.size();
    } catch (const std::exception& error) {
      summary.problem = displayText(error);
    }
    backups.push_back(std::move(summary));
  }
  return backups;
}

std::size_t countBackups(const std::string& projectId) { return backupNames(projectId).size(); }

BackupRestoreResult restoreBackup(const ProjectRepository& repository, const ProjectModel& shown,
                                  const std::string& id) {
  const VaultLock lock = lockProjectForWriting(shown.id);
  const ProjectModel project = storedProjectRecord(repository, shown.id);
  const fs::path dir = requireBackup(project.id, id);
  const Manifest manifest = checkedManifest(id, dir);
  requireWritableDirectory(VaultPaths::getProjectDir(project.id));

  BackupRestoreResult result;
  result.id = id;
  result.restored = manifest.added;
  result.restored.insert(result.restored.end(), manifest.modified.begin(), manifest.modified.end());
  std::vector<std::string> touched = result.restored;
  touched.insert(touched.end(), manifest.deleted.begin(), manifest.deleted.end());
  result.backup = backupWorkingTree(project.id, project.currentVersion, project.path, LocalDateTime::now(), touched);

  fs::create_directories(project.path);
  for (const std::string& path : result.restored) {
    makeRealParents(project.path, path);
    replaceWithStoredCopy(dir / "files" / path, fs::path(project.path) / path);
  }
  for (const std::string& path : manifest.deleted) {
    if (removeWorkingEntry(project.path, path)) result.removed.push_back(path);
  }
  syncFileSystemOf(project.path);  // durable before the history records it

  Json metadata = Json::object();
  metadata["restored_backup"] = id;
  metadata["files"] = result.restored;
  metadata["removed"] = result.removed;
  metadata["backup"] = result.backup.has_value();
  metadata["backup_id"] = result.backup ? Json(backupId(*result.backup)) : Json(nullptr);
  result.entry = appendHistoryEntry(repository, project.id, HistoryEventType::cleanWorkingTree,
                                    "Restored backup " + id, std::move(metadata));
  return result;
}

void deleteBackup(const std::string& projectId, const std::string& id) {
  const VaultLock lock = lockProjectForWriting(projectId);
  discardTree(requireBackup(projectId, id));
}

}  // namespace kivo
