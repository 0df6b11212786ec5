#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Why the system refuses `name` (one name, no separators) as a file or folder
// name, or nullopt when it takes it. Windows refuses the device names CON,
// PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 with any extension and in any case,
// names ending in a dot or a space, the characters : * ? " < > | and control
// characters. POSIX takes every name the path rules let through.
std::optional<std::string> systemNameProblem(std::string_view name);

// The rules behind systemNameProblem on Windows, for every system, so that
// they can be tested where the engine is developed.
std::optional<std::string> windowsNameProblem(std::string_view name);

}  // namespace kivo
