#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo::platform {

// UTF-8 text as UTF-16 for the wide Win32 calls, and back.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// Throws std::filesystem::filesystem_error for `path` with a Win32 error code
// (the system category carries Windows' own message).
[[noreturn]] void throwWin32Error(const char* what, const std::filesystem::path& path, DWORD error = GetLastError());

}  // namespace kivo::platform
