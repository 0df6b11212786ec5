#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace kivo::cli {

// The manual page kivo-cli(1) in roff, written from the command table: every
// command with its usage, summary and options, the global flags, the
// environment, the files and the exit status. `date` is the release date
// ("2027-01-02") so that the page is the same on every build.
std::string manPage(const std::vector<CommandSpec>& commands, std::string_view version, std::string_view date);

}  // namespace kivo::cli
