#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/filesystem/digest_cache.h"
#include "core/support/local_time.h"

namespace kivo {

class Vault;
class VaultPaths;

// What the snapshot services share: their vault, its worker pool and their clocks.
// Every service of a project's snapshots (VersionCatalogue, SnapshotWriter,
// SnapshotRestore, VersionPruning, SnapshotIntegrity) is made from one of
// these; each holds a copy, so making one costs next to nothing.
//
// `now` supplies the current local date-time for new records, backups and
// the age rule of pruning. `fileNow` supplies the moment a record file is
// read, against which its timestamps must be old enough for the record
// caches to trust it later (see DigestCache::trusted). The file jobs spread
// their work over the vault's pool. `vault` must outlive every service made
// from this.
struct SnapshotSettings {
  using Clock = std::function<LocalDateTime()>;
  // Nanoseconds since the epoch on the clock that file timestamps come from.
  using FileClock = std::function<std::int64_t()>;

  // The vault's clock and the real file clock.
  explicit SnapshotSettings(Vault& vault);
  SnapshotSettings(Vault& vault, Clock now, FileClock fileNow = &DigestCache::nowNs)
      : vault(&vault), now(std::move(now)), fileNow(std::move(fileNow)) {}

  const VaultPaths& paths() const;

  Vault* vault;
  Clock now;
  FileClock fileNow;
};

}  // namespace kivo
