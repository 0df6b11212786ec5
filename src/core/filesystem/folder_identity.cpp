#include "core/filesystem/folder_identity.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace kivo {

fs::path normalFolderPath(const fs::path& folder) {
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
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return FolderEntry::missing;
  if (S_ISLNK(status.st_mode)) return FolderEntry::symbolicLink;
  return S_ISDIR(status.st_mode) ? FolderEntry::directory : FolderEntry::other;
}

std::optional<FolderIdentity> folderIdentityOf(const fs::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace kivo
