/*
 * Compares the stored copies of one file in two versions, line by line at equal positions.
 * compareSnapshotFile reads each copy with readSnapshotCopy, turns it into lines with diffLines
 * and joins the two lists in makeDiff. compareFileList separately merges the paths of two hash
 * lists.
 */
#include "domain/workflows/version_diff.h"

#include <algorithm>
#include <cstddef>

#include "core/filesystem/path_rules.h"
#include "core/filesystem/snapshot_files_dir.h"
#include "core/support/path_text.h"
#include "core/support/utf8_text.h"

namespace kivo {

std::vector<std::string> compareFileList(const FileHashes& first, const FileHashes& second) {
  std::vector<std::string> files;
  files.reserve(first.size() + second.size());
  for (const auto& [path, digest] : first) files.push_back(path);
  for (const auto& [path, digest] : second) {
    if (!first.contains(path)) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> diffLines(const std::optional<BoundedContent>& copy) {
  if (!copy) return {std::string(kFileAbsentLine)};
  // Tested before `cut`, so a truncated copy with a zero byte in the part read is shown as binary
  // rather than too large.
  if (copy->bytes.find('\0') != std::string::npos) return {std::string(kBinaryFileLine)};
  if (copy->cut) return {std::string(kFileTooLargeLine)};
  const std::string text = decodeUtf8Lossy(copy->bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // The rest after the last line feed is pushed even when empty: "a\n" gives "a" and "", and an
  // empty file gives one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

// Rows are paired by index, with no search for matching lines elsewhere, so an inserted line
// shifts every pair after it. {a, b} against {x, a, b} gives a removed, x added, b removed, a
// added, b added.
std::string makeDiff(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  std::string text;
  const auto addRow = [&text](std::string_view prefix, const std::string& line) {
    if (!text.empty()) text += '\n';
    text += prefix;
    text += line;
  };
  const std::size_t rows = std::max(first.size(), second.size());
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string* a = i < first.size() ? &first[i] : nullptr;
    const std::string* b = i < second.size() ? &second[i] : nullptr;
    if (a && b && *a == *b) {
      addRow(kUnchangedPrefix, *a);
      continue;
    }
    if (a) addRow(kRemovedPrefix, *a);
    if (b) addRow(kAddedPrefix, *b);
  }
  return text;
}

std::optional<BoundedContent> readSnapshotCopy(const VaultPaths& paths, std::string_view projectId,
                                               std::string_view version, std::string_view relativePath) {
  requireSafeRelativePath(relativePath, "version comparison");
  return readBounded(snapshotFilesDir(paths, projectId, version) / pathFromText(relativePath));
}

std::string compareSnapshotFile(const VaultPaths& paths, std::string_view projectId, std::string_view firstVersion,
                                std::string_view secondVersion, std::string_view relativePath) {
  return makeDiff(diffLines(readSnapshotCopy(paths, projectId, firstVersion, relativePath)),
                  diffLines(readSnapshotCopy(paths, projectId, secondVersion, relativePath)));
}

}  // namespace kivo
