/*
 * Reports block cloning and in-kernel copying as unavailable through errno, without touching
 * either file.
 */
#include "core/platform/file_clone.h"

#include <cerrno>

namespace kivo {

bool cloneBlocks(NativeFile, NativeFile) {
  errno = EOPNOTSUPP;
  return false;
}

std::int64_t copyInKernel(NativeFile, NativeFile, std::size_t) {
  errno = ENOSYS;
  return -1;
}

}  // namespace kivo
