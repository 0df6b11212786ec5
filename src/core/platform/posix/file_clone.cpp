/*
 * Copies file data inside the kernel, by sharing blocks or by copying ranges.
 */
#include "core/platform/file_clone.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kivo {

bool cloneBlocks(int source, int target) { return ::ioctl(target, FICLONE, source) == 0; }

// Returns the bytes copied, possibly fewer than size, or -1; null offsets advance both file
// positions.
std::int64_t copyInKernel(int source, int target, std::size_t size) {
  return ::copy_file_range(source, nullptr, target, nullptr, size, 0);
}

}  // namespace kivo
