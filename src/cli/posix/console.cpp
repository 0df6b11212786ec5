/*
 * Copies the arguments after argv[0], so argc must be at least 1; the console needs no setup.
 */
#include "cli/console.h"

namespace kivo::cli {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void prepareConsole() {}

bool consoleTakesEscapeCodes() { return true; }

}  // namespace kivo::cli
