/*
 * Lists files and decides which text or message stands for a single one. previewFile checks the
 * path, reads a bounded amount and hands it to decide, where the first test that fails picks the
 * message. Exceptions from reading end as a message, while those of the directory walk reach the
 * caller.
 */
#include "domain/workflows/file_preview.h"

#include <algorithm>
#include <exception>

#include "core/filesystem/bounded_read.h"
#include "core/filesystem/path_rules.h"
#include "core/support/path_text.h"
#include "core/support/utf8_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

std::string withForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

FilePreview message(std::string_view text) { return {std::nullopt, std::string(text)}; }

FilePreview decide(const std::optional<BoundedContent>& content) {
  if (!content) return message(kPreviewMissing);
  const std::string& bytes = content->bytes;
  // A zero byte is valid UTF-8, so the encoding check could not be relied on to catch binary
  // content.
  if (bytes.find('\0') != std::string::npos) return message(kPreviewBinary);
  const Utf8Check check = checkUtf8(bytes);
  // A cut may split the last sequence; only that tail is allowed to be incomplete.
  const bool valid = check.validLength == bytes.size() || (content->cut && check.endsMidSequence);
  if (!valid) return message(kPreviewNotUtf8);
  if (!content->cut) return {bytes, std::nullopt};
  // If the cut falls after the first byte of a two-byte character, validLength is one less than
  // the size and the stray byte is dropped.
  std::string text = bytes.substr(0, check.validLength);
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += kPreviewCutLine;
  return {std::move(text), std::nullopt};
}

}  // namespace

std::vector<std::string> listWorkingFiles(const fs::path& workingFolder, const IgnoreTest& isIgnored) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(workingFolder)) {
    // symlink_status looks at the link itself, so a link to a regular file is skipped.
    if (!fs::is_regular_file(entry.symlink_status())) continue;
    std::string relative = withForwardSlashes(genericPathText(entry.path().lexically_relative(workingFolder)));
    // The normalised form serves only the ignore test; the list keeps the path as the walk gave
    // it.
    const std::string normalised = withForwardSlashes(genericPathText(pathFromText(relative).lexically_normal()));
    if (!isIgnored(normalised)) files.push_back(std::move(relative));
  }
  // Directory iteration has no specified order, so sorting is what makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> listSnapshotFiles(std::vector<std::string> recordedPaths) {
  std::sort(recordedPaths.begin(), recordedPaths.end());
  return recordedPaths;
}

FilePreview previewFile(const fs::path& baseDir, std::string_view relativePath) {
  // Must come before the join, since joining an absolute path would discard baseDir.
  if (!isSafeRelativePath(relativePath)) return message(kPreviewUnreadable);
  try {
    return decide(readBounded(baseDir / pathFromText(relativePath)));
  } catch (const std::exception&) {
    return message(kPreviewUnreadable);
  }
}

}  // namespace kivo
