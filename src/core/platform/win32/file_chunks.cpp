/*
 * Reads a file from start to end through the caller's buffer, calling `consume` with the byte
 * count after each fill; the next fill overwrites those bytes. An empty file produces no call, and
 * failures to open or read throw.
 */
#include "core/platform/file_chunks.h"

#include <climits>

#include "core/platform/win32/win32_text.h"

namespace kivo::platform {

void readFileInChunks(const std::filesystem::path& file, char* buffer, std::size_t size,
                      const std::function<void(std::size_t)>& consume) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throwWin32Error("cannot open file", file);
  // ReadFile counts in a DWORD, so only that much of a larger buffer is used.
  const DWORD request = size > ULONG_MAX ? ULONG_MAX : static_cast<DWORD>(size);
  for (;;) {
    // Fill the whole buffer, so that only the last part is short.
    std::size_t filled = 0;
    while (filled < request) {
      DWORD got = 0;
      if (!ReadFile(handle, buffer + filled, request - static_cast<DWORD>(filled), &got, nullptr)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        throwWin32Error("cannot read file", file, error);
      }
      if (got == 0) break;
      filled += got;
    }
    if (filled == 0) break;
    consume(filled);
    // A short fill is the end: 10 bytes through a buffer of 4 arrive as 4, 4 and 2.
    if (filled < request) break;
  }
  CloseHandle(handle);
}

}  // namespace kivo::platform
