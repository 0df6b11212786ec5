#include "core/platform/file_mapping.h"

#include "core/platform/win32/win32_files.h"

namespace kivo {

std::shared_ptr<const char[]> mapReadOnly(NativeFile fd, std::size_t size) {
  // The view keeps the mapping object alive once its handle is closed.
  const UniqueFd mapping(CreateFileMappingW(fd, nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.ok()) return nullptr;
  void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, size);
  if (view == nullptr) return nullptr;
  return std::shared_ptr<const char[]>(static_cast<const char*>(view),
                                       [](const char* at) { UnmapViewOfFile(at); });
}

}  // namespace kivo
