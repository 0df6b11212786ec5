/*
 * Starts the stop-signal watch before anything else, then readies the console and hands the
 * arguments and standard streams to run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/console.h"
#include "cli/stop_signals.h"

int main(int argc, char** argv) {
  kivo::cli::watchStopSignals();
  kivo::cli::prepareConsole();
  const kivo::cli::Terminal terminal(std::cout, std::cerr, std::cin, kivo::cli::processTerminalKinds());
  return kivo::cli::run(kivo::cli::commandLineArguments(argc, argv), terminal);
}
