/*
 * Reads the process environment in its wide form, one variable as a path or all entries as UTF-8;
 * an unset variable gives nullopt, an unavailable block an empty list.
 */
#include "core/platform/environment.h"

#include <cstdlib>

#include "core/platform/win32/win32_text.h"

namespace kivo {

std::optional<std::filesystem::path> environmentPath(const char* name) {
  if (const wchar_t* value = ::_wgetenv(wideText(name).c_str())) return std::filesystem::path(value);
  return std::nullopt;
}

std::vector<std::string> environmentEntries() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    // Entries such as "=C:=C:\work" keep the current folder of each drive.
    if (text.front() != L'=') entries.push_back(utf8Text(text));
    // Skips the text and its null: "A=1" moves on by 3 + 1. An empty entry ends the block.
    entry += text.size() + 1;
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

}  // namespace kivo
