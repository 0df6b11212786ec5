#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace kivo::cli {

// Completion scripts for kivo-cli, written from the command table so they
// offer exactly the commands, options and arguments the parser accepts.
// Project arguments complete to the ids `kivo-cli projects` lists; folder
// and archive arguments to names on disk; choices such as --bump's to their
// words.
std::string bashCompletion(const std::vector<CommandSpec>& commands);
std::string zshCompletion(const std::vector<CommandSpec>& commands);
std::string fishCompletion(const std::vector<CommandSpec>& commands);

}  // namespace kivo::cli
