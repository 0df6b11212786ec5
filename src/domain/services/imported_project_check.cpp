/*
 * Decides whether an unpacked project may be accepted, and whether two project directories hold
 * the same project. The first check reads each snapshot's record, hands its digests to the shared
 * file jobs and refuses at the first snapshot with a damaged file; file modes are changed only
 * once all have passed. The second compares the two trees' shapes before reading any content, so
 * differing trees are told apart cheaply. Both look at entries without following links, and they
 * share no state.
 */
#include "domain/services/imported_project_check.h"

#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/file_io.h"
#include "core/filesystem/stored_permissions.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/support/json.h"
#include "data/models/version_digests.h"
#include "domain/services/file_jobs.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

[[noreturn]] void refuseSnapshot(const std::string& name, const std::string& problem) {
  throw GeneralError("The archive's snapshot " + name + " cannot be trusted: " + problem + ". Nothing was imported.");
}

// The snapshot folders' entries of `versionsDir` in listing order, hidden
// names aside (never read, and removed by recovery).
std::vector<fs::path> snapshotEntries(const fs::path& versionsDir) {
  // When the folder cannot be opened the iterator equals the end, so the loop is skipped and the
  // error is examined after it. A missing folder simply means no snapshots; any other error is
  // thrown.
  std::vector<fs::path> entries;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(versionsDir, missing)) {
    if (!pathText(entry.path().filename()).starts_with('.')) entries.push_back(entry.path());
  }
  if (missing && missing != std::errc::no_such_file_or_directory) {
    throw fs::filesystem_error("cannot list snapshots", versionsDir, missing);
  }
  return entries;
}

// The digests of the snapshot at `entry`, refusing one that is not a folder,
// has no record, a damaged one or one naming another version.
BaselineDigests snapshotDigests(const fs::path& entry) {
  const std::string name = pathText(entry.filename());
  // The link itself is examined, not its target, so a link to a folder is refused as well.
  const fs::file_status status = fs::symlink_status(entry);
  if (!fs::is_directory(status)) refuseSnapshot(name, "it is not a folder");
  const fs::path recordFile = entry / "meta.json";
  if (!fs::is_regular_file(fs::symlink_status(recordFile))) refuseSnapshot(name, "it has no record");
  std::optional<VersionDigests> record;
  try {
    record = readVersionDigests(readFile(recordFile), pathText(recordFile));
  } catch (const KivoError& error) {
    refuseSnapshot(name, "its record is damaged (" + error.message() + ")");
  } catch (const std::exception& error) {
    refuseSnapshot(name, std::string("its record is damaged (") + error.what() + ")");
  }
  // The folder name is what ties a snapshot to its version, so a valid record copied into another
  // version's folder is refused here.
  if (record->head.version != name) refuseSnapshot(name, "its record names version " + record->head.version);
  return std::move(record->digests);
}

// The size is 0 for anything but a regular file, and for the top-level "meta.json", so there only
// the type is compared.
struct EntryShape {
  fs::file_type type;
  std::uintmax_t size;
  bool operator==(const EntryShape&) const = default;
};

// Every entry below `root` by relative path, links not followed.
std::map<std::string, EntryShape> shapesBelow(const fs::path& root) {
  std::map<std::string, EntryShape> shapes;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    std::string relative = genericPathText(entry.path().lexically_relative(root));
    // The project record is compared by its content apart from its folder.
    const bool sized = fs::is_regular_file(status) && relative != "meta.json";
    shapes.emplace(std::move(relative), EntryShape{status.type(), sized ? entry.file_size() : 0});
  }
  return shapes;
}

// "versions/<v>/files/…": a stored copy.
bool isStoredCopy(const std::string& relative) {
  const fs::path path = pathFromText(relative);
  auto part = path.begin();
  // For "versions/1.2.0/files/a.txt" the steps pass "versions", skip the version and land on
  // "files", with "a.txt" still following. "versions/1.2.0/files" alone gives false, as does
  // "versions/1.2.0/meta.json".
  if (part == path.end() || *part != "versions" || ++part == path.end() || ++part == path.end()) return false;
  return *part == "files" && std::next(part) != path.end();
}

Json recordWithoutFolder(const fs::path& file) {
  Json record = parseJson(readFile(file));
  if (record.is_object()) {
    record.erase("path");
    record.erase("folder_identity");
  }
  return record;
}

}  // namespace

void verifyImportedSnapshots(Vault& vault, const fs::path& root, const WorkControl& control) {
  // One record at a time, in listing order, each checked as it comes.
  const std::vector<fs::path> entries = snapshotEntries(root / "versions");
  // Requests are added in the order of the entries, which is what lets the results below be
  // matched to snapshots by index.
  const SnapshotVerifyFeed feed = [&](const std::function<void(SnapshotVerifyRequest)>& add) {
    for (const fs::path& entry : entries) add({entry / "files", snapshotDigests(entry)});
  };
  const std::vector<std::vector<DamagedFile>> damaged =
      FileJobs::findDamagedFiles(feed, static_cast<std::int64_t>(entries.size()), control, vault);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!damaged[i].empty()) refuseSnapshot(pathText(entries[i].filename()), problemText(damaged[i].front()));
  }
  // A separate pass, so that a refusal above leaves every mode as it was. The digests went to the
  // feed, so each record is read again here. Following links with fs::status relies on the check
  // having refused a link in a file's place.
  for (const fs::path& entry : entries) {
    const BaselineDigests digests = snapshotDigests(entry);
    for (std::size_t i = 0; i < digests.size(); ++i) {
      const fs::path file = entry / "files" / pathFromText(digests.path(i));
      fs::permissions(file, fs::perms(storedMode(static_cast<mode_t>(fs::status(file).permissions()))));
    }
  }
}

bool holdSameProject(const fs::path& a, const fs::path& b) {
  try {
    const std::map<std::string, EntryShape> shapes = shapesBelow(a);
    // Equal maps have the same keys, so walking the entries of one side below covers both.
    if (shapes != shapesBelow(b)) return false;
    for (const auto& [relative, shape] : shapes) {
      if (shape.type != fs::file_type::regular || isStoredCopy(relative)) continue;
      if (relative == "meta.json") {
        if (recordWithoutFolder(a / pathFromText(relative)) != recordWithoutFolder(b / pathFromText(relative))) return false;
      } else if (readFile(a / pathFromText(relative)) != readFile(b / pathFromText(relative))) {
        return false;
      }
    }
    return true;
  } catch (const std::exception&) {
    // A failure to read or parse either side counts as a difference, never as a match.
    return false;
  }
}

}  // namespace kivo
