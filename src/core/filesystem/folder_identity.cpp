/*
 * Compares folders in two ways: by path text, and by what the file system says a path leads to.
 * The path tests normalise both sides first and turn to the disk only when the text alone gives no
 * match, with errors there read as "no". The status tests differ in whether a link at the last
 * segment is followed.
 */
#include "core/filesystem/folder_identity.h"

#include <system_error>

#include "core/platform/file_status.h"

namespace fs = std::filesystem;

namespace kivo {

fs::path normalFolderPath(const fs::path& folder) {
  // "/a/docs/" normalises with an empty last name, which the loop strips; "/" has no relative
  // part, so it stays as it is.
  fs::path normal = fs::absolute(folder).lexically_normal();
  while (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

bool isSameFolder(const fs::path& a, const fs::path& b) {
  try {
    if (normalFolderPath(a) == normalFolderPath(b)) return true;
  } catch (const fs::filesystem_error&) {
    return false;
  }
  std::error_code error;
  return fs::equivalent(a, b, error);
}

namespace {

bool isBelow(const fs::path& inner, const fs::path& outer) {
  const fs::path relative = inner.lexically_relative(outer);
  // Whole segments count: from "/a/b", "/a/b/c" gives "c" (below), "/a/bc" gives "../bc" (not
  // below).
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

bool isInsideFolder(const fs::path& inner, const fs::path& outer) {
  try {
    if (isBelow(normalFolderPath(inner), normalFolderPath(outer))) return true;
    std::error_code error;
    const fs::path realInner = fs::weakly_canonical(normalFolderPath(inner), error);
    if (error) return false;
    const fs::path realOuter = fs::weakly_canonical(normalFolderPath(outer), error);
    return !error && isBelow(realInner, realOuter);
  } catch (const std::exception&) {
    return false;
  }
}

FolderEntry folderEntryAt(const fs::path& folder) {
  EntryStatus status;
  if (!statusAt(folder, status)) return FolderEntry::missing;
  if (status.isLink()) return FolderEntry::symbolicLink;
  return status.isDirectory() ? FolderEntry::directory : FolderEntry::other;
}

std::optional<FolderIdentity> folderIdentityOf(const fs::path& folder) {
  EntryStatus status;
  if (!statusAt(folder, status, true) || !status.isDirectory()) return std::nullopt;
  return FolderIdentity{status.device, status.fileId};
}

}  // namespace kivo
