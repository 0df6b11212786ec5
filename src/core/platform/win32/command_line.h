#pragma once

#include <string>
#include <vector>

namespace kivo {

// The command line CreateProcessW is given for `argv` (UTF-8): each argument
// quoted so that the C runtime's parser (and CommandLineToArgvW) reads it
// back as it was.
std::wstring quotedCommandLine(const std::vector<std::string>& argv);

}  // namespace kivo
