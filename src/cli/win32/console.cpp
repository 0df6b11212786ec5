#include "cli/console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace kivo::cli {

namespace {

std::string utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

UINT originalOutputPage = 0;
UINT originalInputPage = 0;
bool escapeCodes = true;

void restoreCodePages() {
  if (originalOutputPage != 0) SetConsoleOutputCP(originalOutputPage);
  if (originalInputPage != 0) SetConsoleCP(originalInputPage);
}

// True when `stream` is not a console (a file or a pipe takes the bytes as
// they are) or its console now processes escape codes.
bool enableEscapeCodes(DWORD stream) {
  HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return true;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

void prepareConsole() {
  originalOutputPage = GetConsoleOutputCP();
  originalInputPage = GetConsoleCP();
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  std::atexit(restoreCodePages);
  // Lines end in LF as on every other system: text mode would turn each into
  // CR LF in files and pipes, and JSON read by a script would differ.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const bool output = enableEscapeCodes(STD_OUTPUT_HANDLE);
  const bool error = enableEscapeCodes(STD_ERROR_HANDLE);
  escapeCodes = output && error;
}

bool consoleTakesEscapeCodes() { return escapeCodes; }

}  // namespace kivo::cli
