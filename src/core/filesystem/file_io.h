#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Replaces the whole content of `file` without ever leaving it missing: writes
// "<name>.tmp" beside it, flushes and fsyncs it, renames it over the target
// (atomic on POSIX) and fsyncs the directory. With `createParent` the parent
// directory is created first. On failure the target keeps its old content and
// the error (std::filesystem::filesystem_error) propagates.
void atomicWrite(const std::filesystem::path& file, std::string_view text, bool createParent = true);

// The whole content of a file. Fails with std::filesystem::filesystem_error.
std::string readFile(const std::filesystem::path& file);
// The content, or nothing when the file does not exist.
std::optional<std::string> readFileIfExists(const std::filesystem::path& file);

// Appends `text` to the end of `file` (created if missing) in one write call and
// fsyncs it before returning.
void appendAndSync(const std::filesystem::path& file, std::string_view text);

}  // namespace kivo
