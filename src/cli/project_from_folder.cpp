/*
 * Finds the project a folder belongs to by bringing both paths to one resolved form, testing each
 * tracked folder as a prefix of the given one and keeping the deepest match.
 */
#include "cli/project_from_folder.h"

#include <algorithm>
#include <system_error>

namespace kivo::cli {

namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
  if (error) full = std::filesystem::absolute(path).lexically_normal();
  // A trailing separator leaves an empty last component that would spoil the prefix test: /a/b/
  // becomes /a/b, while a bare root stays whole.
  return full.has_filename() || !full.has_relative_path() ? full : full.parent_path();  // no trailing separator
}

// Whether `inner` is `outer` or lies inside it, component by component (so
// /a/bc is not inside /a/b).
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

std::optional<std::string> projectHoldingFolder(const std::vector<TrackedFolder>& projects,
                                                const std::filesystem::path& folder) {
  const std::filesystem::path here = resolved(folder);
  std::optional<std::string> best;
  std::size_t bestDepth = 0;
  for (const TrackedFolder& project : projects) {
    if (project.folder.empty()) continue;
    const std::filesystem::path tracked = resolved(project.folder);
    const auto depth = static_cast<std::size_t>(std::distance(tracked.begin(), tracked.end()));
    // Strictly deeper, so of two equal folders the first listed wins. For /a/b/c, a tracked /a
    // (depth 2) gives way to /a/b (depth 3).
    if (isWithin(here, tracked) && (!best || depth > bestDepth)) {
      best = project.id;
      bestDepth = depth;
    }
  }
  return best;
}

}  // namespace kivo::cli
