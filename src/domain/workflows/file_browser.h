#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "domain/workflows/file_preview.h"

namespace kivo {

class VaultPaths;

struct SnapshotSettings;

// The read-only file browser of a project: what it lists for the working
// folder and for a stored version, and what it previews.

// The working folder's regular files that its ignore rules (".vaultignore" or
// the defaults) do not match, sorted by character code. Fails with the errors
// of the ignore file and of the walk (a missing folder included). Thread-safe.
std::vector<std::string> browseWorkingFiles(const std::filesystem::path& workingFolder);

// Every regular file of the working folder, sorted by character code, and
// those of them that its ignore rules leave out (in the same order), for a
// list that shows ignored files apart. Fails as browseWorkingFiles.
struct WorkingFileListing {
  std::vector<std::string> paths;
  std::vector<std::string> ignored;
};
WorkingFileListing browseWorkingFilesWithIgnored(const std::filesystem::path& workingFolder);

// The paths recorded in `version` of the project, sorted by character code;
// empty when the version has no record. The version's files directory is not
// looked at. Fails with VersionCatalogue::loadVersion's errors. Thread-safe.
std::vector<std::string> browseVersionFiles(const SnapshotSettings& versions, const std::string& projectId,
                                            const std::string& version);

// The preview of `relativePath` in the working folder (no `version`) or in the
// stored files of `version`, as previewFile decides it. A project id or version
// that is not one plain path segment yields kPreviewUnreadable. Never throws.
// Thread-safe.
FilePreview previewBrowsedFile(const VaultPaths& paths, const std::string& projectId,
                               const std::filesystem::path& workingFolder, const std::optional<std::string>& version,
                               const std::string& relativePath);

}  // namespace kivo
