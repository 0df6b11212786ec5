#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/project_model.h"
#include "domain/services/file_change.h"
#include "domain/workflows/state_comparison.h"

namespace kivo {

struct SnapshotSettings;

// One version in which a file appeared, changed or went away, against the
// version before it in the catalogue.
struct FileVersionChange {
  std::string version{};
  std::string message{};
  LocalDateTime createdAt{};
  FileChangeType change = FileChangeType::added;
  // The version before it in the catalogue; nothing for the first version.
  std::optional<std::string> previous{};

  bool operator==(const FileVersionChange&) const = default;
};

// The versions of the project in which `path` appeared, changed or went
// away, newest first: every version whose record holds another digest for
// it than the version before (or holds it when the one before did not, or
// does not when the one before did). Holds the project lock shared while it
// reads the catalogue. Writes nothing. Fails with GeneralError for an unsafe
// path and with the catalogue's errors.
std::vector<FileVersionChange> fileHistory(const SnapshotSettings& versions, const ProjectModel& project,
                                           std::string_view path);

// The line diff of `path` that `change` made: the previous version's copy
// (absent for the first version) against the change's. Fails as
// diffStateFile.
FileDiff fileChangeDiff(const SnapshotSettings& versions, const ProjectModel& project,
                        const FileVersionChange& change, std::string_view path,
                        std::size_t context = kDefaultDiffContext);

}  // namespace kivo
