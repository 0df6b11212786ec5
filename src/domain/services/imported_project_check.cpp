#include "domain/services/imported_project_check.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/file_io.h"
#include "core/filesystem/stored_permissions.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "data/models/version_model.h"
#include "domain/services/file_jobs.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

[[noreturn]] void refuseSnapshot(const std::string& name, const std::string& problem) {
  throw GeneralError("The archive's snapshot " + name + " cannot be trusted: " + problem + ". Nothing was imported.");
}

struct StagedSnapshot {
  std::string name;
  fs::path filesDir;
  VersionModel record;
};

std::vector<StagedSnapshot> readSnapshotRecords(const fs::path& versionsDir) {
  std::vector<StagedSnapshot> snapshots;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(versionsDir, missing)) {
    const std::string name = pathText(entry.path().filename());
    if (name.starts_with('.')) continue;  // never read, and removed by recovery
    if (!entry.is_directory() || entry.is_symlink()) refuseSnapshot(name, "it is not a folder");
    const fs::path recordFile = entry.path() / "meta.json";
    if (!fs::is_regular_file(fs::symlink_status(recordFile))) refuseSnapshot(name, "it has no record");
    std::optional<VersionModel> record;
    try {
      record = VersionModel::fromJson(parseJson(readFile(recordFile), pathText(recordFile)));
    } catch (const KivoError& error) {
      refuseSnapshot(name, "its record is damaged (" + error.message() + ")");
    } catch (const std::exception& error) {
      refuseSnapshot(name, std::string("its record is damaged (") + error.what() + ")");
    }
    if (record->version != name) refuseSnapshot(name, "its record names version " + record->version);
    snapshots.push_back({name, entry.path() / "files", std::move(*record)});
  }
  if (missing && missing != std::errc::no_such_file_or_directory) {
    throw fs::filesystem_error("cannot list snapshots", versionsDir, missing);
  }
  return snapshots;
}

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
  const std::vector<StagedSnapshot> snapshots = readSnapshotRecords(root / "versions");
  std::vector<SnapshotVerifyRequest> requests;
  requests.reserve(snapshots.size());
  for (const StagedSnapshot& snapshot : snapshots) {
    requests.push_back({snapshot.filesDir, snapshot.record.fileHashes, snapshot.record.totalSizeBytes});
  }
  const std::vector<std::vector<std::string>> problems = FileJobs::verifySnapshots(requests, control, vault);
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    if (!problems[i].empty()) refuseSnapshot(snapshots[i].name, problems[i].front());
  }
  for (const StagedSnapshot& snapshot : snapshots) {
    for (const auto& [path, digest] : snapshot.record.fileHashes) {
      const fs::path file = snapshot.filesDir / pathFromText(path);
      fs::permissions(file, fs::perms(storedMode(static_cast<mode_t>(fs::status(file).permissions()))));
    }
  }
}

bool holdSameProject(const fs::path& a, const fs::path& b) {
  try {
    const std::map<std::string, EntryShape> shapes = shapesBelow(a);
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
    return false;
  }
}

}  // namespace kivo
