#include "core/filesystem/file_clone.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The errors of a file system, or a pair of files, that cannot share or
// copy in the kernel: the next way is taken instead. (ETXTBSY: an active
// swap file, which may be read but never shared.)
bool cannotHere(int error) {
  return error == EXDEV || error == EOPNOTSUPP || error == ENOTTY || error == EINVAL || error == ENOSYS ||
         error == ETXTBSY;
}

// Copies the rest of `source` in the kernel; false when the kernel cannot
// for these files and nothing was copied.
bool copyInKernel(int source, int target, const fs::path& targetPath) {
  bool copied = false;
  for (;;) {
    const ssize_t n = ::copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (!copied && cannotHere(errno)) return false;
    throwErrno("cannot copy file", targetPath);
  }
}

}  // namespace

bool cloneInto(int source, int target, const fs::path& targetPath) {
  if (::ioctl(target, FICLONE, source) == 0) return true;
  if (cannotHere(errno)) return false;
  throwErrno("cannot clone file", targetPath);
}

void copyContents(const OpenFile& source, const fs::path& sourcePath, int target, const fs::path& targetPath) {
  rewind(source, sourcePath);
  if (cloneInto(source.first.get(), target, targetPath)) return;
  if (copyInKernel(source.first.get(), target, targetPath)) return;
  stream(source.first.get(), sourcePath, target, targetPath);
}

}  // namespace kivo
