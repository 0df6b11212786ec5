#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/bounded_read.h"
#include "core/filesystem/file_hashes.h"

namespace kivo {

class VaultPaths;

// Positional line comparison of two stored copies of one file, as shown by the
// compare dialog. Line i of the first copy is set against line i of the second;
// there is no search for common subsequences.

// Placeholder lines that stand in for a whole copy.
inline constexpr std::string_view kFileAbsentLine = "<file absent>";
inline constexpr std::string_view kBinaryFileLine = "<binary file>";
inline constexpr std::string_view kFileTooLargeLine = "<file too large>";

// Row prefixes of the comparison text.
inline constexpr std::string_view kUnchangedPrefix = "  ";
inline constexpr std::string_view kRemovedPrefix = "- ";
inline constexpr std::string_view kAddedPrefix = "+ ";

// Every path either version holds, each once, sorted by character code (so
// upper-case initials sort before lower-case ones). Thread-safe.
std::vector<std::string> compareFileList(const FileHashes& first, const FileHashes& second);

// The lines of one copy: "<file absent>" when there is none, "<binary file>"
// when the bytes read hold a zero byte, "<file too large>" when the copy was
// cut at the read limit; otherwise the bytes decoded as UTF-8 (ill-formed
// sequences become U+FFFD) and split at every line feed, carriage returns kept,
// so a final line feed yields a last empty line and an empty copy one empty
// line. Thread-safe.
std::vector<std::string> diffLines(const std::optional<BoundedContent>& copy);

// The comparison rows joined by line feeds: "  " + line where both sides hold
// the same line at a position, otherwise "- " + the first side's line (if any)
// followed by "+ " + the second side's line (if any). Thread-safe.
std::string makeDiff(const std::vector<std::string>& first, const std::vector<std::string>& second);

// Reads at most kMaxReadBytes of the stored copy of `relativePath` in a
// version's files directory; nothing when the copy does not exist. Creates
// nothing. Fails with GeneralError for an unsafe relative path or an invalid
// project id or version, and with std::filesystem::filesystem_error when the
// copy cannot be read. Thread-safe.
std::optional<BoundedContent> readSnapshotCopy(const VaultPaths& paths, std::string_view projectId,
                                               std::string_view version, std::string_view relativePath);

// The comparison text of `relativePath` between two versions of a project:
// makeDiff over the diffLines of both stored copies. Fails as readSnapshotCopy.
// Thread-safe.
std::string compareSnapshotFile(const VaultPaths& paths, std::string_view projectId, std::string_view firstVersion,
                                std::string_view secondVersion, std::string_view relativePath);

}  // namespace kivo
