#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/platform/file_handle.h"

namespace kivo::win32 {

// A file operation given a directory (named by newer SDKs only); EISDIR.
inline constexpr DWORD kErrorDirectoryNotSupported = 336;

// The errno value nearest to the Win32 error `error`.
int errnoOf(DWORD error);

// Sets errno from `error` and returns false: the failure of a call.
bool fail(DWORD error = GetLastError());

// `path` made absolute and, once too long for the classic limit, prefixed
// with \\?\ so that Win32 takes it whole (such a path is not normalised, so
// it is normalised first).
std::wstring longPath(const std::filesystem::path& path);

// The name `name` (the engine's UTF-8 text) in the directory `dir`.
std::filesystem::path joined(const UniqueFd& dir, const char* name);

// Between Windows' 100 ns ticks since 1601 and nanoseconds since 1970.
std::int64_t unixNs(std::int64_t ticks);
std::int64_t ticksOf(std::int64_t unixNs);

// Whether the open entry with attributes `attributes` is a symbolic link or a
// junction (other reparse points, such as cloud files, are what they hold).
bool isLink(HANDLE handle, DWORD attributes);

// Opens `path` with `access` and the flags of CreateFileW, sharing read,
// write and delete so that the engine's own files never block one another.
HANDLE openShared(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags);

// Calls `attempt` (true on success, GetLastError() set on failure) again for
// a moment while another program holds the file: a sharing violation, or
// access denied while a file is being closed or deleted. Sets errno on
// failure (EBUSY when the file stayed held).
template <class Attempt>
bool retryWhileHeld(Attempt attempt) {
  for (DWORD wait = 1;; wait *= 2) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
    if (!held || wait > 64) return fail(error);
    Sleep(wait);
  }
}

}  // namespace kivo::win32
