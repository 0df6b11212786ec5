#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

// The value of environment variable `name` as a path (wide on Windows, so
// that a home folder outside the ANSI code page survives); nothing when unset.
std::optional<std::filesystem::path> environmentPath(const char* name);

// This process's environment as "NAME=value" entries (UTF-8 on Windows).
std::vector<std::string> environmentEntries();

}  // namespace kivo
