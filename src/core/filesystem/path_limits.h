#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// How long a path and one of its names may be on a file system, in bytes:
// a path must be shorter than `pathBytes` (the limit counts the terminating
// zero), a name at most `nameBytes`.
struct PathLimits {
  std::size_t pathBytes;
  std::size_t nameBytes;
};

// The limits of the file system holding `path`, or of its nearest existing
// ancestor (see core/platform/file_system_limits.h). Never throws.
PathLimits pathLimitsAt(const std::filesystem::path& path);

// Why `root` + "/" + `relative` could not be opened under `limits`: the
// whole path is too long, or one of `relative`'s names is; nullopt when it
// fits. Pure.
std::optional<std::string> pathLimitProblem(std::string_view root, std::string_view relative,
                                            const PathLimits& limits);

}  // namespace kivo
