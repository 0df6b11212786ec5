/*
 * Places stored files into a working tree by inspecting each entry itself, not what it links to;
 * parent directories have to be made real before the file is copied.
 */
#include "domain/services/working_file_copy.h"

#include <sys/types.h>

#include "core/filesystem/stored_permissions.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

void makeRealDirectory(const fs::path& dir) {
  const fs::file_status status = fs::symlink_status(dir);
  if (fs::is_directory(status)) return;
  // create_directory accepts a link to a directory as already present, so the link must go first
  // or later writes would pass through it.
  if (fs::is_symlink(status)) fs::remove(dir);
  fs::create_directory(dir);
}

}  // namespace

void makeRealParents(const fs::path& root, const std::string& relative) {
  fs::path dir = root;
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    dir /= relative.substr(start, slash - start);
    makeRealDirectory(dir);
    start = slash + 1;
  }
}

void replaceWithStoredCopy(const fs::path& source, const fs::path& target) {
  const fs::file_status status = fs::symlink_status(target);
  if (fs::exists(status) && !fs::is_directory(status)) fs::remove(target);
  fs::copy_file(source, target);
  fs::permissions(target, fs::perms(restoredMode(static_cast<mode_t>(fs::status(source).permissions()))));
}

}  // namespace kivo
