// VersionService::restoreSnapshot and cleanWorkingTree: making a working folder
// equal to a snapshot.
#include "core/filesystem/file_walk.h"
#include "core/filesystem/ignore_rules.h"
#include "core/support/errors.h"
#include "domain/services/background_file_tasks.h"
#include "domain/services/version_service.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Makes `dir` a real directory: creates it when missing and replaces a
// symbolic link there (the link, never what it points to). A file in the way
// fails with the platform's error.
void makeRealDirectory(const fs::path& dir) {
  const fs::file_status status = fs::symlink_status(dir);
  if (fs::is_directory(status)) return;
  if (fs::is_symlink(status)) fs::remove(dir);
  fs::create_directory(dir);
}

// Copies `source` to `relative` below `root`, writing only inside `root`:
// every directory on the way is a real one, and whatever entry holds the name
// (a file, a link, a hard link shared with a file elsewhere) is unlinked
// first instead of being written through. A directory in the way fails with
// the platform's error.
void placeFile(const fs::path& source, const fs::path& root, const std::string& relative) {
  fs::path target = root;
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    target /= relative.substr(start, slash - start);
    makeRealDirectory(target);
    start = slash + 1;
  }
  target /= relative.substr(start);
  const fs::file_status status = fs::symlink_status(target);
  if (fs::exists(status) && !fs::is_directory(status)) fs::remove(target);
  fs::copy_file(source, target);
}

}  // namespace

void VersionService::restoreSnapshot(const std::string& projectId, const std::string& version,
                                     const fs::path& workingPath) const {
  const std::optional<VersionModel> record = loadVersion(projectId, version);
  if (!record) throw GeneralError("Version metadata not found for " + version);
  const fs::path filesDir = versionDir(projectId, version) / "files";
  fs::create_directories(workingPath);
  const IgnoreRules rules = IgnoreRules::forDirectory(workingPath);

  const std::vector<std::string> problems =
      BackgroundFileTasks::verifySnapshotFiles({filesDir, record->fileHashes});
  if (!problems.empty()) throw GeneralError("Snapshot integrity check failed: " + problems.front());

  walkFiles(workingPath, [&](const WalkedFile& file) {
    if (record->fileHashes.contains(file.relativePath)) return;
    std::error_code ignored;  // a file that cannot be deleted stays; the restore goes on
    fs::remove(file.path, ignored);
  }, &rules);

  for (const auto& [path, digest] : record->fileHashes) placeFile(filesDir / path, workingPath, path);
}

std::optional<WorkingTreeBackup> VersionService::cleanWorkingTree(const std::string& projectId,
                                                                  const std::string& version,
                                                                  const fs::path& workingPath) const {
  // Without a record nothing could be restored; fail before backing up.
  if (!loadVersion(projectId, version)) throw GeneralError("Version metadata not found for " + version);
  std::optional<WorkingTreeBackup> backup = backupWorkingTree(projectId, version, workingPath, now_());
  restoreSnapshot(projectId, version, workingPath);
  return backup;
}

}  // namespace kivo
