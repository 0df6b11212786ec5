#pragma once

#include <filesystem>
#include <string_view>

namespace kivo {

class VaultPaths;

// The "files" directory of a stored version, for reading: unlike
// VaultPaths::getVersionFilesDir it creates nothing, so looking at a version
// that does not exist never leaves an empty version directory behind (which
// would then count as a version). Fails with GeneralError when the project id
// or the version is not one plain path segment; file-system errors while
// resolving the vault propagate. Thread-safe.
std::filesystem::path snapshotFilesDir(const VaultPaths& paths, std::string_view projectId, std::string_view version);

}  // namespace kivo
