#include "core/platform/file_mapping.h"

#include <cstring>

#include "core/platform/win32/win32_files.h"

namespace kivo {

// Read into memory rather than mapped: Windows refuses to replace or delete
// a file while a view of it is mapped, and cache files are replaced by a
// rename while readers, in this process or another, may still hold them.
// The bytes come through a view that is unmapped before this returns.
std::shared_ptr<const char[]> mapReadOnly(NativeFile fd, std::size_t size) {
  const UniqueFd mapping(CreateFileMappingW(fd, nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.ok()) return nullptr;
  const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, size);
  if (view == nullptr) return nullptr;
  std::shared_ptr<char[]> bytes(new char[size]);
  std::memcpy(bytes.get(), view, size);
  UnmapViewOfFile(view);
  return bytes;
}

}  // namespace kivo
