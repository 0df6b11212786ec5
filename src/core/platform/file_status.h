#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/platform/file_handle.h"

namespace kivo {

// The type bits of a file's mode, with POSIX's values on every system so that
// a mode kept in a record or a cache means the same everywhere.
inline constexpr std::uint32_t kModeTypeBits = 0170000;
inline constexpr std::uint32_t kModeRegular = 0100000;
inline constexpr std::uint32_t kModeDirectory = 0040000;
inline constexpr std::uint32_t kModeLink = 0120000;

// What the engine knows of a file without reading it: the change checks and
// the caches' trust rule compare these. On Windows the device is the volume's
// serial number, the file id the NTFS file id, the change time the time of
// the last change of the file's data or attributes, and the mode has the
// permission bits 0444 or 0666 (read-only or not) with 0111 for directories.
struct EntryStatus {
  std::uint32_t mode = 0;  // type and permission bits
  std::int64_t sizeBytes = 0;
  std::int64_t accessNs = 0;  // times in nanoseconds since the Unix epoch
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t device = 0;
  std::uint64_t fileId = 0;
  std::uint64_t linkCount = 0;
  std::int64_t allocatedBytes = 0;  // on the disk, as du counts

  bool isRegular() const { return (mode & kModeTypeBits) == kModeRegular; }
  bool isDirectory() const { return (mode & kModeTypeBits) == kModeDirectory; }
  bool isLink() const { return (mode & kModeTypeBits) == kModeLink; }
  bool sameFile(const EntryStatus& other) const { return fileId == other.fileId && device == other.device; }
};

// The status of the open file `fd`; false (errno set) on failure.
bool statusOf(NativeFile fd, EntryStatus& status);

// The status of the entry at `path`; with `followLinks` false a link is
// described itself. False (errno set) on failure.
bool statusAt(const std::filesystem::path& path, EntryStatus& status, bool followLinks = false);

// Sets the permission bits of the open file `fd` (on Windows only whether it
// is read-only); false (errno set) on failure.
bool setPermissions(NativeFile fd, std::uint32_t mode);

// Sets the access and modification times of the open file `fd`; false (errno
// set) on failure.
bool setFileTimes(NativeFile fd, std::int64_t accessNs, std::int64_t modifiedNs);

// Sets the modification time of the open file `fd`, leaving its access time;
// false (errno set) on failure.
bool setModificationTime(NativeFile fd, std::int64_t modifiedNs);

// Whether the current user may create entries in the directory at `dir`.
bool canWriteInto(const std::filesystem::path& dir);

}  // namespace kivo
