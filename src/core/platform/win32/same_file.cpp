/*
 * Tells whether two paths name one regular file by opening each and comparing volume serial number
 * and file index, so two hard links to one file match. A path that cannot be opened or queried
 * makes the answer false.
 */
#include "core/platform/same_file.h"

#include <windows.h>

namespace kivo::platform {
namespace {

// The file's own identity (volume and index) and attributes, never a link's
// target: false when it cannot be opened.
bool identify(const std::filesystem::path& file, BY_HANDLE_FILE_INFORMATION& info) {
  // Access 0 is enough to query metadata, and backup semantics lets a directory open too, so that
  // its attributes can rule it out.
  HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

bool isSameRegularFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  if (!identify(a, first) || !identify(b, second)) return false;
  const DWORD notRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  // Testing the attributes of the first is enough: equal ids mean the second is the same entry.
  return (first.dwFileAttributes & notRegular) == 0 && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace kivo::platform
