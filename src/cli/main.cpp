#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/stop_signals.h"

int main(int argc, char** argv) {
  kivo::cli::watchStopSignals();
  const kivo::cli::Terminal terminal(
      std::cout, std::cerr, std::cin,
      {::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1});
  return kivo::cli::run(std::vector<std::string>(argv + 1, argv + argc), terminal);
}
