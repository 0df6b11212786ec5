#include "domain/services/working_file_copy.h"

#include <fcntl.h>
#include <sys/types.h>

#include "core/filesystem/file_clone.h"
#include "core/filesystem/stored_permissions.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

void makeRealDirectory(const fs::path& dir) {
  const fs::file_status status = fs::symlink_status(dir);
  if (fs::is_directory(status)) return;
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
  const OpenFile stored = openRegular(AT_FDCWD, source.c_str(), source);
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) throwErrno("cannot create file", target);
  copyContents(stored, source, out.get(), target);
  if (::fchmod(out.get(), restoredMode(stored.second.st_mode)) != 0) throwErrno("cannot set file permissions", target);
  out.close(target);
}

}  // namespace kivo
