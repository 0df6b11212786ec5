#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/stop_signals.h"

int main(int argc, char** argv) {
  kivo::cli::watchStopSignals();
  const kivo::cli::Terminal terminal(std::cout, std::cerr, std::cin, kivo::cli::processTerminalKinds());
  return kivo::cli::run(std::vector<std::string>(argv + 1, argv + argc), terminal);
}
