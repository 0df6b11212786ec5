/*
 * Finds out in advance whether storing or restoring files could fail part-way, and throws a
 * GeneralError naming the obstacle. For storing, each path is measured against the longest
 * temporary folder it could pass through. For restoring, both public overloads reduce their input
 * to one list of copies, which a single routine checks for path limits, obstacles at the target,
 * writable folders and finally free space. Nothing is written here, so the checks have to run
 * before the operation they protect.
 */
#include "domain/services/path_checks.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "core/filesystem/path_limits.h"
#include "core/platform/file_status.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "domain/services/disk_usage.h"
#include "domain/services/snapshot_backup.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Names as long as the hidden ones a snapshot and a backup are built under:
// "." + version + "." + a UUID + ".tmp", "." + "20261215-093012-123456" + … .
constexpr std::string_view kBuildSuffix = ".00000000-0000-0000-0000-000000000000.tmp";
// Only the length matters: with the leading dot and the suffix, a backup's temporary folder name
// has 1 + 22 + 41 = 64 characters, while version "1.10.0" gives 1 + 6 + 41 = 48.
constexpr std::string_view kBackupName = "20261215-093012-123456";

// The longest folder below which a stored copy of a file of snapshot
// `finalDir` lives.
std::string longestStoredFolder(const fs::path& finalDir) {
  // The snapshot folder sits two levels below the project directory, so the backups folder is
  // found from its grandparent.
  const fs::path projectDir = finalDir.parent_path().parent_path();
  const std::string version = pathText(finalDir.filename());
  const fs::path snapshot = finalDir.parent_path() / ("." + version + std::string(kBuildSuffix)) / "files";
  const fs::path backup =
      projectDir / kBackupsDirName / ("." + std::string(kBackupName) + std::string(kBuildSuffix)) / "files";
  const std::string snapshotText = pathText(snapshot), backupText = pathText(backup);
  return snapshotText.size() >= backupText.size() ? snapshotText : backupText;
}

[[noreturn]] void refuseRestore(const std::string& path, const std::string& why) {
  throw GeneralError("Cannot restore " + path + ": " + why + ". Nothing was changed.");
}

// The nearest entry at or above `path` that exists, as lstat sees it; a link
// counts as missing, since the restore replaces it by a real folder.
std::pair<fs::path, EntryStatus> nearestExisting(fs::path path) {
  EntryStatus status;
  // Climbs one parent at a time: for "/w/a/b" with only "/w" present it returns "/w". An ordinary
  // file also ends the climb, so callers must look at the returned status. The root stops it at
  // the latest.
  while (!statusAt(path, status) || status.isLink()) {
    if (!path.has_relative_path()) break;
    path = path.parent_path();
  }
  return {path, status};
}

std::string readable(std::uintmax_t bytes) { return DiskUsage{.bytes = static_cast<std::int64_t>(bytes)}.readable(); }

}  // namespace

void requireStorablePaths(const fs::path& finalDir, const FileHashes& files) {
  const std::string folder = longestStoredFolder(finalDir);
  const PathLimits limits = pathLimitsAt(finalDir.parent_path());
  for (const auto& [path, digest] : files) {
    if (const auto problem = pathLimitProblem(folder, path, limits)) {
      throw GeneralError("Cannot store " + path + ": " + *problem +
                         " (counted in the vault). Shorten its path, or leave it out of the commit.");
    }
  }
}

namespace {

// One file a restore copies, and the size of its stored copy when known.
struct RestoreCopy {
  // Points into the caller's list or hashes, which must stay unchanged while the check runs.
  const std::string* path;
  std::optional<std::uintmax_t> bytes;
};

void checkRestore(const fs::path& sourceDir, const fs::path& workingPath, const std::vector<RestoreCopy>& copies) {
  if (copies.empty()) return;
  const PathLimits sourceLimits = pathLimitsAt(sourceDir);
  const PathLimits workingLimits = pathLimitsAt(workingPath);
  const std::string source = pathText(sourceDir), working = pathText(workingPath);
  std::unordered_set<std::string> checkedDirs;
  std::uintmax_t copied = 0, replaced = 0;
  for (const auto& [relative, bytes] : copies) {
    const std::string& path = *relative;
    if (auto problem = pathLimitProblem(source, path, sourceLimits)) refuseRestore(path, "in the vault " + *problem);
    if (auto problem = pathLimitProblem(working, path, workingLimits)) refuseRestore(path, *problem);
    EntryStatus status;
    // A size given by the caller saves a status call per file. Without one the stored copy is
    // looked up, and a copy that cannot be found adds nothing to the total.
    if (bytes) {
      copied += *bytes;
    } else if (statusAt(sourceDir / pathFromText(path), status)) {
      copied += static_cast<std::uintmax_t>(status.sizeBytes);
    }
    const fs::path target = workingPath / pathFromText(path);
    if (statusAt(target, status)) {
      if (status.isDirectory()) refuseRestore(path, "a folder is in its place");
      // Only regular files count as space given back; a link at the target neither blocks the
      // restore nor reduces the need.
      if (status.isRegular()) replaced += static_cast<std::uintmax_t>(status.sizeBytes);
    }
    // Each parent folder is checked once, however many files go into it. This must stay after the
    // per-file checks, since the rest of the loop is skipped for a folder already seen.
    if (!checkedDirs.insert(pathText(target.parent_path())).second) continue;
    // (A file in the way of a folder may be one the restore removes first.)
    const auto [dir, dirStatus] = nearestExisting(target.parent_path());
    if (dirStatus.isDirectory() && !canWriteInto(dir)) {
      refuseRestore(path, "the folder " + pathText(dir) + " cannot be written");
    }
  }
  // Both totals are unsigned, so this return also keeps the subtractions below from wrapping.
  // Copying 700 MB over 500 MB asks for 200 MB free.
  if (copied <= replaced) return;
  const fs::path volume = nearestExisting(workingPath).first;
  std::error_code error;
  const fs::space_info space = fs::space(volume, error);
  if (!error && space.available < copied - replaced) {
    throw GeneralError("The restore needs " + readable(copied - replaced) + " more disk space in " + pathText(volume) +
                       ", but only " + readable(space.available) + " is free. Nothing was changed.");
  }
}

}  // namespace

void requireRestoreCanComplete(const fs::path& sourceDir, const fs::path& workingPath,
                               const std::vector<std::string>& paths) {
  std::vector<RestoreCopy> copies;
  copies.reserve(paths.size());
  for (const std::string& path : paths) copies.push_back({&path, std::nullopt});
  checkRestore(sourceDir, workingPath, copies);
}

void requireRestoreCanComplete(const fs::path& sourceDir, const fs::path& workingPath, const FileHashes& hashes,
                               const std::vector<std::pair<std::size_t, std::int64_t>>& indexes) {
  std::vector<RestoreCopy> copies;
  copies.reserve(indexes.size());
  for (const auto& [index, size] : indexes) {
    // A negative size becomes 0 first; cast directly, -1 would turn into the largest unsigned
    // value and swamp the total.
    copies.push_back({&hashes.entries()[index].first, static_cast<std::uintmax_t>(std::max<std::int64_t>(size, 0))});
  }
  checkRestore(sourceDir, workingPath, copies);
}

}  // namespace kivo
