#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/support/hash.h"

namespace kivo {

// Where a repair found the recorded bytes of a damaged stored file. Immutable
// value.
struct RepairSource {
  enum class Kind { storedCopy, workingFolder, backup };

  Kind kind = Kind::storedCopy;
  // The version holding the stored copy, or the backup's directory name
  // ("20261215-093012-123456"); empty for the working folder.
  std::string name;
  std::string path;  // the relative path read there

  bool operator==(const RepairSource&) const = default;
};

// One damaged stored file: a recorded path whose stored copy, in one or more
// versions that shared it (or all lacked it), did not hold the recorded
// digest. Immutable value.
struct StoredFileRepair {
  std::string path;
  std::vector<std::string> versions;   // every version whose copy was damaged, ascending
  std::optional<RepairSource> source;  // where the bytes came from; nothing when no source held them

  bool operator==(const StoredFileRepair&) const = default;
};

// The outcome of repairing a project's snapshots. Immutable value.
struct RepairReport {
  std::vector<StoredFileRepair> repaired;    // in catalogue order
  std::vector<StoredFileRepair> unrepaired;  // no source holds the recorded digest; left as they were

  bool operator==(const RepairReport&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::RepairSource> {
  std::size_t operator()(const kivo::RepairSource& source) const noexcept {
    return kivo::hashValues(static_cast<int>(source.kind), source.name, source.path);
  }
};

template <>
struct std::hash<kivo::StoredFileRepair> {
  std::size_t operator()(const kivo::StoredFileRepair& repair) const noexcept {
    return kivo::hashValues(repair.path, repair.versions, repair.source);
  }
};

template <>
struct std::hash<kivo::RepairReport> {
  std::size_t operator()(const kivo::RepairReport& report) const noexcept {
    return kivo::hashValues(report.repaired, report.unrepaired);
  }
};
