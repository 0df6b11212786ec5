#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Replaces the whole content of `file` without ever leaving it missing: writes
// a temporary file of a name unique to this writer beside it (see
// uniqueTempPath), flushes and fsyncs it, renames it over the target (atomic on
// POSIX) and fsyncs the directory (the publish order of durability.h). With
// `createParent` the parent directory is created first, durably. On failure the target keeps its old content, the temporary
// file is removed and the error (std::filesystem::filesystem_error) propagates.
// Two writers of one file never share a temporary file; the last rename wins.
void atomicWrite(const std::filesystem::path& file, std::string_view text, bool createParent = true);

// Receives the pieces of a content written in order.
using TextSink = std::function<void(std::string_view)>;
// atomicWrite of the content `produce` hands its sink piece by piece, so that
// a large content is never held whole. A failure of `produce` propagates as
// any other, with the target untouched.
void atomicWriteStreamed(const std::filesystem::path& file, const std::function<void(const TextSink&)>& produce,
                         bool createParent = true);

// The whole content of a file. Fails with std::filesystem::filesystem_error.
std::string readFile(const std::filesystem::path& file);
// The content, or nothing when the file does not exist.
std::optional<std::string> readFileIfExists(const std::filesystem::path& file);

// Fails with std::filesystem::filesystem_error ("cannot write to folder")
// unless a new file can be created in `dir` (it is removed again): checks
// that a read-only folder is found before anything depends on writing there.
void requireWritableDirectory(const std::filesystem::path& dir);

// Appends `text` to the end of `file` (created if missing) in one write call and
// fsyncs it (and its directory, when it created the file) before returning.
void appendAndSync(const std::filesystem::path& file, std::string_view text);

}  // namespace kivo
