#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kivo {

// UTF-8 text as UTF-16 for the wide Win32 calls, and back.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

}  // namespace kivo
