/*
 * Puts stored files into a working folder as new files; parents must be made real before the copy,
 * because the no-follow open guards only the last path component.
 */
#include "domain/services/working_file_copy.h"

#include "core/filesystem/file_clone.h"
#include "core/filesystem/stored_permissions.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

void makeRealDirectory(const fs::path& dir) {
  // Looks at the link itself, so even a link to a directory is replaced.
  const fs::file_status status = fs::symlink_status(dir);
  if (fs::is_directory(status)) return;
  if (fs::is_symlink(status)) fs::remove(dir);
  fs::create_directory(dir);
}

}  // namespace

void makeRealParents(const fs::path& root, const std::string& relative) {
  fs::path dir = root;
  std::size_t start = 0;
  // For "a/b/c.txt" this makes "a", then "a/b"; the last component is left alone, and a name
  // without a slash makes nothing.
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    dir /= pathFromText(relative.substr(start, slash - start));
    makeRealDirectory(dir);
    start = slash + 1;
  }
}

void replaceWithStoredCopy(const fs::path& source, const fs::path& target) {
  const fs::file_status status = fs::symlink_status(target);
  if (fs::exists(status) && !fs::is_directory(status)) fs::remove(target);
  const OpenFile stored = openRegular(source);
  // Exclusive creation fails if the name was taken again since the removal.
  UniqueFd out = openFile(target, kOpenWrite | kOpenCreate | kOpenExclusive | kOpenNoFollow, 0600);
  if (!out.ok()) throwErrno("cannot create file", target);
  copyContents(stored, source, out, target);
  if (!setPermissions(out.get(), restoredMode(stored.second.mode))) throwErrno("cannot set file permissions", target);
  out.close(target);
}

}  // namespace kivo
