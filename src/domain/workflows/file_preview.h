#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Data of the read-only file browser: the file lists of the working folder and
// of a stored version, and what the preview shows for one file.

// Preview messages; the first line is the heading, the rest the explanation.
inline constexpr std::string_view kPreviewNothingSelected = "Select a file to preview its contents.";
inline constexpr std::string_view kPreviewMissing = "This file is no longer available.";
inline constexpr std::string_view kPreviewBinary = "Binary file\nThis file cannot be previewed as text.";
inline constexpr std::string_view kPreviewNotUtf8 = "Unreadable file\nThe file is not valid UTF-8 text.";
inline constexpr std::string_view kPreviewUnreadable = "Unable to read file\nThe app could not access this file.";

// The line that follows the shown part of a file cut at the read limit.
inline constexpr std::string_view kPreviewCutLine = "[File cut: only the first 8 MiB are shown.]";

// Tells whether a normalised relative path is ignored.
using IgnoreTest = std::function<bool(const std::string& normalisedPath)>;

// The regular files below `workingFolder`, walked recursively without following
// symbolic links (links and directories are not listed; ignored directories are
// still walked). Each is listed under its relative path with "/" separators
// unless `isIgnored` holds for its normalised form. Sorted by character code.
// Listing errors propagate as std::filesystem::filesystem_error. Thread-safe as
// far as `isIgnored` is.
std::vector<std::string> listWorkingFiles(const std::filesystem::path& workingFolder,
                                          const IgnoreTest& isIgnored);

// The relative paths recorded in a version, sorted by character code.
// Thread-safe.
std::vector<std::string> listSnapshotFiles(std::vector<std::string> recordedPaths);

// What the preview shows: the decoded text, or a message saying why there is
// none. Exactly one of the two is set.
struct FilePreview {
  std::optional<std::string> text;
  std::optional<std::string> message;

  bool operator==(const FilePreview&) const = default;
};

// Reads at most kMaxReadBytes of `relativePath` below `baseDir` (the working
// folder or a version's files directory) and decides the preview: the missing,
// binary (a zero byte in what was read) and not-UTF-8 messages, or the text;
// a file cut at the limit shows its prefix (without a sequence split by the
// cut) followed by kPreviewCutLine on a line of its own. An unsafe relative
// path or any other failure yields kPreviewUnreadable. Never throws.
// Thread-safe.
FilePreview previewFile(const std::filesystem::path& baseDir, std::string_view relativePath);

}  // namespace kivo
