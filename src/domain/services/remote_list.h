#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/vault_paths.h"

namespace kivo {

// One off-site copy the vault knows: a name the user chose and a restic
// repository location (a path, "sftp:…", "rest:…", "s3:…", "rclone:…").
// No password is ever recorded.
struct RemoteEntry {
  std::string name;
  std::string location;

  bool operator==(const RemoteEntry&) const = default;
};

// The record of the vault's remotes: "remotes.json" at the vault root,
// {"remotes": [{"name", "location"}, …]} in the order they were added.
std::filesystem::path remotesFile(const VaultPaths& paths);

// The recorded remotes; none when the record does not exist. FormatError for
// a damaged record.
std::vector<RemoteEntry> readRemotes(const VaultPaths& paths);

// Replaces the record by atomicWrite. The caller holds the vault lock.
void writeRemotes(const VaultPaths& paths, const std::vector<RemoteEntry>& remotes);

// Fails with InputError unless `name` is 1 to 64 letters, digits, '.', '_'
// or '-' and starts with a letter or digit.
void requireRemoteName(const std::string& name);

}  // namespace kivo
