/*
 * Finds the length limits that apply at a path and words the reason a joined path would break
 * them. pathLimitsAt asks the file system; pathLimitProblem works on text and numbers alone, so
 * one PathLimits can serve many relative paths.
 */
#include "core/filesystem/path_limits.h"

#include "core/platform/file_system_limits.h"

namespace fs = std::filesystem;

namespace kivo {

PathLimits pathLimitsAt(const fs::path& path) {
  fs::path existing = path;
  std::error_code error;
  // symlink_status does not follow a link, so a dangling one counts as existing. has_relative_path
  // ends the climb at the root.
  while (!fs::exists(fs::symlink_status(existing, error)) && existing.has_relative_path()) {
    existing = existing.parent_path();
  }
  return {maxPathBytes(existing), maxNameBytes(existing)};
}

std::optional<std::string> pathLimitProblem(std::string_view root, std::string_view relative,
                                            const PathLimits& limits) {
  const std::size_t length = root.size() + 1 + relative.size();
  // With pathBytes 4096, a length of 4095 passes and 4096 is refused.
  if (length >= limits.pathBytes) {
    return "its path would be " + std::to_string(length) + " bytes long, and the file system allows " +
           std::to_string(limits.pathBytes - 1);
  }
  for (std::size_t start = 0; start <= relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (end - start > limits.nameBytes) {
      return "the name \"" + std::string(relative.substr(start, end - start)) + "\" is " +
             std::to_string(end - start) + " bytes long, and the file system allows " +
             std::to_string(limits.nameBytes);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace kivo
