/*
 * Maps a file into memory for reading, with a shared pointer that unmaps it when the last owner
 * goes.
 */
#include "core/platform/file_mapping.h"

#include <sys/mman.h>

namespace kivo {

std::shared_ptr<const char[]> mapReadOnly(int fd, std::size_t size) {
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // Null on failure, which includes size 0, as mmap refuses an empty length.
  if (mapped == MAP_FAILED) return nullptr;
  return std::shared_ptr<const char[]>(static_cast<const char*>(mapped),
                                       [size](const char* at) { ::munmap(const_cast<char*>(at), size); });
}

}  // namespace kivo
