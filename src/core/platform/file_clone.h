#pragma once

#include <cstddef>
#include <cstdint>

#include "core/platform/file_handle.h"

namespace kivo {

// Makes the empty file open for writing as `target` a clone of `source`,
// sharing its blocks (FICLONE); false with errno set where that cannot be
// done. Windows clones only on ReFS with a call of its own: there this is
// always false with EOPNOTSUPP, and the caller copies.
bool cloneBlocks(NativeFile source, NativeFile target);

// Copies up to `size` bytes from the offset of `source` to that of `target`
// in the kernel (copy_file_range): the number copied, 0 at the end of
// `source`, -1 with errno set on failure (ENOSYS on Windows).
std::int64_t copyInKernel(NativeFile source, NativeFile target, std::size_t size);

}  // namespace kivo
