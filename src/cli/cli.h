#pragma once

#include <string>
#include <vector>

#include "cli/terminal.h"

namespace kivo::cli {

// Runs the tool with `args` (without the program name) and returns the exit
// status: 0 success, 1 failure (reported on the error stream as "kivo-cli: "
// + the subject it concerns and ": " unless the text names it + the command's
// failure prefix + the error's display text), 2 wrong usage. A command given
// --exit-code returns 1 for differences, so its failures return 2.
int run(const std::vector<std::string>& args, const Terminal& terminal);

}  // namespace kivo::cli
