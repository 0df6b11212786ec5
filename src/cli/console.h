#pragma once

#include <string>
#include <vector>

namespace kivo::cli {

// The command's arguments as UTF-8, without the program's name. On Windows
// they are read from the wide command line (GetCommandLineW), since `argv`
// is in the ANSI code page; elsewhere they are `argv` as it is.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Prepares the console for UTF-8 text and escape codes: on Windows it sets
// the console's code pages to UTF-8 (restored at exit) and asks for
// virtual-terminal processing on the output streams; elsewhere nothing.
void prepareConsole();

// Whether the console takes escape codes (colours, erasing a line): always
// elsewhere, on Windows only where virtual-terminal processing could be
// enabled for every output stream that is a console.
bool consoleTakesEscapeCodes();

}  // namespace kivo::cli
