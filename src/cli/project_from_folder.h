#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivo::cli {

// A project's id and the folder its record says it tracks.
struct TrackedFolder {
  std::string id;
  std::filesystem::path folder;
};

// The id of the project whose folder is `folder` or holds it (at any depth):
// of several, the one with the deepest folder. Paths are compared after
// resolving symbolic links, so a folder reached through a link is found
// too. Nothing when no project's folder holds it.
std::optional<std::string> projectHoldingFolder(const std::vector<TrackedFolder>& projects,
                                                const std::filesystem::path& folder);

}  // namespace kivo::cli
