#pragma once

#include <filesystem>

namespace kivo::platform {

// True when `a` is a regular file (not a link) and `b` is that same file: a
// hard link of it, or the same name. False when either cannot be read.
bool isSameRegularFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kivo::platform
