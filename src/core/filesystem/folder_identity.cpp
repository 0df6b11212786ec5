/*
 * Compares folders by their normalised text first, and asks the file system only when the texts
 * differ.
 */
#include "core/filesystem/folder_identity.h"

#include <system_error>

namespace fs = std::filesystem;

namespace kivo {

fs::path normalFolderPath(const fs::path& folder) {
  // lexically_normal keeps a trailing separator, so "/home/me/docs/" still has an empty filename,
  // which the loop drops; "/" stays as it is.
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

}  // namespace kivo
