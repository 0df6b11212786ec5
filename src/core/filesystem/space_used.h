#pragma once

#include <cstdint>
#include <filesystem>

#include "core/support/thread_pool.h"
#include "core/vault/vault.h"

namespace kivo {

// What a folder takes on disk, counted as `du -s` counts it.
struct SpaceUsed {
  // The blocks allocated to the folder, everything below it (files,
  // directories, links, others) and each stored inode once, however many
  // names it has: a file a snapshot shares with another by a hard link
  // counts once.
  std::int64_t bytes = 0;
  std::int64_t files = 0;  // regular files, each inode once

  bool operator==(const SpaceUsed&) const = default;
};

// Measures `root` (a directory; a link there is followed, none below it).
// Entries that vanish meanwhile are left out. Fails with
// std::filesystem::filesystem_error when `root` or a directory below it
// cannot be opened or listed, or an entry's status cannot be read. Any depth
// is walked: a directory is opened from its parent's handle, which is closed
// once its last subdirectory is opened. The directories are listed on `pool`.
SpaceUsed measureSpaceUsed(const std::filesystem::path& root, ThreadPool& pool);

}  // namespace kivo
