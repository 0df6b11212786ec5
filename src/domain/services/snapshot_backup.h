#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/file_hashes.h"
#include "core/support/local_time.h"

namespace kivo {

class Vault;
class ProjectSession;

struct ScannedFile;

// Name of the directory in a project's vault directory (beside "versions",
// never inside it) that holds the backups of uncommitted work.
inline constexpr std::string_view kBackupsDirName = "backups";

// A kept copy of a working folder's uncommitted state, stored as
// "<project dir>/backups/<yyyyMMdd-HHmmss-micros>/": "files/" holds every
// added or modified file at its relative path, read-only like every stored
// file (storedMode), and "manifest.json" (pretty
// JSON) the keys "base_version", "created_at", "added", "modified",
// "deleted" (paths relative to the working folder) and "digests" (the SHA-256
// of every file in "files/", by path, so that a restore can prove the copy
// whole; backups made before it was recorded have none), and "checkpoint":
// true for a checkpoint (a backup taken on a timer rather than before a
// change; absent otherwise). Putting "files/"
// back over the working folder and deleting the "deleted" paths gives the
// state from before the backup. Immutable value.
struct WorkingTreeBackup {
  std::filesystem::path directory;
  std::string baseVersion;
  LocalDateTime createdAt;
  std::vector<std::string> added;     // not in the base version
  std::vector<std::string> modified;  // in the base version with other content
  std::vector<std::string> deleted;   // in the base version, gone from the folder
  FileHashes digests{};               // of the stored copies of `added` and `modified`
  bool checkpoint = false;            // taken on a timer, not before a change

  bool operator==(const WorkingTreeBackup&) const = default;
};

// "<yyyyMMdd-HHmmss-micros>": the name of a backup made at `time`, which
// sorts by time and is one plain path segment. Pure.
std::string backupName(LocalDateTime time);

// The text of a backup's "manifest.json". Pure.
std::string backupManifestText(const WorkingTreeBackup& backup);

// Whether `path` is one of `scope`'s paths or lies below one of them (every
// path is, when `scope` is empty). Pure.
bool isWithinScope(std::string_view path, const std::vector<std::string>& scope);

// Backs up what in `workingPath` differs from version `baseVersion` of the
// project in `vault` (only the paths within `scope` when it is given: see
// isWithinScope) (against a version without record every file counts as added) and
// returns the backup, or nullopt when nothing differs or the folder does not
// exist; then no directory is made. Non-ignored files are compared; a file the
// version holds that is ignored now is kept too when its content differs,
// since a restore writes the version's copy over it. The backup is assembled
// under a hidden name in "backups" and renamed into place only when complete;
// on failure that directory is removed and the error propagates:
// GeneralError "Unsupported file name: <name>" for a changed file whose name
// is not valid UTF-8 (no manifest could name it), the errors of reading the
// version record and the ignore file, and file-system errors.
// Thread-safe; two backups made in the same microsecond collide and the
// second fails. With `files`, it receives every file of the folder as the
// comparison saw it (ChangeScanRequest::files), for a restore that follows
// under the same lock. With `checkpoint`, the backup is marked as one.
std::optional<WorkingTreeBackup> backupWorkingTree(Vault& vault, const std::string& projectId,
                                                   const std::string& baseVersion,
                                                   const std::filesystem::path& workingPath, LocalDateTime now,
                                                   const std::vector<std::string>& scope = {},
                                                   std::vector<ScannedFile>* files = nullptr, bool checkpoint = false);
// The same for the session's project: its working folder against its
// current version, whose record the session read, under the session's lock.
std::optional<WorkingTreeBackup> backupWorkingTree(ProjectSession& session, LocalDateTime now,
                                                   const std::vector<std::string>& scope = {},
                                                   std::vector<ScannedFile>* files = nullptr);

}  // namespace kivo

template <>
struct std::hash<kivo::WorkingTreeBackup> {
  std::size_t operator()(const kivo::WorkingTreeBackup& backup) const noexcept;
};
