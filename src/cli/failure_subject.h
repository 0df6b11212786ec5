#pragma once

#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace kivo::cli {

// What a command's failure concerns, for the error line: the folder or
// archive it was given (as an absolute path), the project as it was named
// (for ".", the current folder); empty for a command about no one thing.
std::string failureSubject(const Invocation& call);

// "<subject>: " to put before the failure `text` of `call`, or nothing when
// the text already names the subject or the command has none. The engine's
// own texts stay as they are; the command line says what they are about.
std::string subjectPrefix(const Invocation& call, std::string_view text);

}  // namespace kivo::cli
