#include "core/filesystem/file_clone.h"

#include <cerrno>

#include "core/platform/file_clone.h"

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
bool copyAllInKernel(NativeFile source, NativeFile target, const fs::path& targetPath) {
  bool copied = false;
  for (;;) {
    const std::int64_t n = copyInKernel(source, target, 1 << 30);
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

bool cloneInto(NativeFile source, NativeFile target, const fs::path& targetPath) {
  if (cloneBlocks(source, target)) return true;
  if (cannotHere(errno)) return false;
  throwErrno("cannot clone file", targetPath);
}

void copyContents(const OpenFile& source, const fs::path& sourcePath, const UniqueFd& target,
                  const fs::path& targetPath) {
  rewind(source, sourcePath);
  if (cloneInto(source.first.get(), target.get(), targetPath)) return;
  if (copyAllInKernel(source.first.get(), target.get(), targetPath)) return;
  stream(source.first.get(), sourcePath, &target, targetPath);
}

}  // namespace kivo
