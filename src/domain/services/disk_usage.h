#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/support/hash.h"

namespace kivo {

// How much a directory holds. Immutable value.
struct DiskUsage {
  std::int64_t bytes = 0;  // total size of the files counted
  std::int64_t files = 0;  // number of files
  // The space the files really take: a file stored under several names (a
  // snapshot sharing an unchanged file with another) is counted once.
  std::int64_t bytesOnDisk = 0;

  // `bytes` in the largest unit of B, KB, MB, GB, TB (steps of 1024) that keeps
  // the value at least 1, with no decimal from 100 upwards and one decimal
  // below, halves rounded up: "0.0 B", "1023 B", "1.5 KB", "5120 TB".
  std::string readable() const;

  // readable(), followed by ", " and `bytesOnDisk` in the same form and
  // " on disk" when that form differs: "1.2 GB, 380 MB on disk".
  std::string readableWithDiskSpace() const;

  bool operator==(const DiskUsage&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::DiskUsage> {
  std::size_t operator()(const kivo::DiskUsage& usage) const noexcept {
    return kivo::hashValues(usage.bytes, usage.files, usage.bytesOnDisk);
  }
};
