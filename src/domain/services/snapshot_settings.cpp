/*
 * Takes the clock and paths from Vault, which the header only forward-declares.
 */
#include "domain/services/snapshot_settings.h"

#include "core/vault/vault.h"

namespace kivo {

// `fileNow` falls to its default, DigestCache::nowNs.
SnapshotSettings::SnapshotSettings(Vault& vault) : SnapshotSettings(vault, vault.clock()) {}

const VaultPaths& SnapshotSettings::paths() const { return vault->paths(); }

}  // namespace kivo
