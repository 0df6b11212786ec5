#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/support/hash.h"

namespace kivo {

// How much a directory holds. Immutable value.
struct DiskUsage {
  // The space it takes on disk, as `du -s` counts it (measureSpaceUsed): a
  // file stored under several names (a snapshot sharing an unchanged file
  // with another) is counted once.
  std::int64_t bytes = 0;
  std::int64_t files = 0;  // number of files, each stored file once

  // `bytes` in the largest unit of B, KB, MB, GB, TB (steps of 1024) that keeps
  // the value at least 1, with no decimal from 100 upwards and one decimal
  // below, halves rounded up: "0.0 B", "1023 B", "1.5 KB", "5120 TB".
  std::string readable() const;

  bool operator==(const DiskUsage&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::DiskUsage> {
  std::size_t operator()(const kivo::DiskUsage& usage) const noexcept {
    return kivo::hashValues(usage.bytes, usage.files);
  }
};
