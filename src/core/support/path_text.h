#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

// Paths as the engine's text (UTF-8) and back. On Linux a path is the bytes it
// was given and these are plain copies, so names that are not UTF-8 pass
// through unchanged; on Windows a path is UTF-16 and these convert. Use them
// wherever a path becomes a record's, a message's or a command's text.
std::string pathText(const std::filesystem::path& path);
// The same with "/" between the names on every system (records, relative paths).
std::string genericPathText(const std::filesystem::path& path);
std::filesystem::path pathFromText(std::string_view text);

}  // namespace kivo
