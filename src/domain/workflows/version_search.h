#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/project_model.h"

namespace kivo {

struct SnapshotSettings;

// Finding a file across a project's versions: which versions hold a path,
// and where its content changed.

// Consecutive versions (in catalogue order) that hold a path with the same
// content. A version without the path ends a run.
struct ContentRun {
  std::vector<std::string> versions;  // ascending
  std::string digest;
  std::optional<std::int64_t> sizeBytes;  // of the stored copy; nothing when it is missing

  bool operator==(const ContentRun&) const = default;
};

// One path and its runs, oldest first: the first version of each run is one
// in which the file appeared or changed.
struct PathHistory {
  std::string path;
  std::vector<ContentRun> runs;

  bool operator==(const PathHistory&) const = default;
};

// "v1.0.0" for a run of one version, else "v1.0.0 – v1.0.3 (4 versions)".
std::string versionRunText(const ContentRun& run);

// Every path recorded in any version that matches `pattern` (matchesGlob; a
// plain path matches itself), sorted by path, with its runs. Holds the
// project lock shared while it reads the catalogue and the stored copies'
// sizes. Writes nothing. Fails with InputError "Enter a path or a pattern."
// for an empty pattern and with the catalogue's errors.
std::vector<PathHistory> findAcrossVersions(const SnapshotSettings& versions, const ProjectModel& project,
                                            std::string_view pattern);

}  // namespace kivo
