#include "core/platform/win32/command_line.h"

#include "core/platform/win32/win32_text.h"

namespace kivo {
namespace {

// One argument as the C runtime's command-line parser reads it back:
// quoted when empty or holding blanks or quotes; a quote and the
// backslashes before it, or before the closing quote, are escaped.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(2 * backslashes + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

}  // namespace

std::wstring quotedCommandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const std::string& argument : argv) {
    if (!line.empty()) line += L' ';
    appendQuoted(line, wideText(argument));
  }
  return line;
}

}  // namespace kivo
