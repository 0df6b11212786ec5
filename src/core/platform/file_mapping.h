#pragma once

#include <cstddef>
#include <memory>

#include "core/platform/file_handle.h"

namespace kivo {

// The first `size` bytes (more than 0) of the open file `fd` mapped read-only
// into memory, the pages read in at once where the system can; unmapped when
// the last copy of the pointer goes. nullptr when it cannot be mapped. The
// mapping outlives `fd`, and the file may be replaced by a rename meanwhile:
// on Windows, which refuses that for a mapped file, the bytes are a copy.
std::shared_ptr<const char[]> mapReadOnly(NativeFile fd, std::size_t size);

}  // namespace kivo
