#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// True when `name` is one plain directory or file name: not empty, not "." or
// "..", without "/" or "\", without a drive prefix ("C:") and without a NUL.
bool isPlainSegment(std::string_view name);
// Fails with GeneralError ("Invalid <what>: <name>") unless isPlainSegment.
void requirePlainSegment(std::string_view name, std::string_view what);

// True when `path` is a safe relative path: relative, normalised, "/" as the only
// separator, every segment plain (so no "..", no empty segment, no drive prefix).
bool isSafeRelativePath(std::string_view path);
// Fails with GeneralError ("Unsafe file path in <what>: <path>") unless isSafeRelativePath.
void requireSafeRelativePath(std::string_view path, std::string_view what);

// Why this system refuses a name of the safe relative path `path` as a file
// or folder name (Windows: device names such as CON or NUL.txt, the
// characters : * ? " < > |, control characters, a trailing dot or space),
// naming it; nullopt when it takes them all, as POSIX always does.
std::optional<std::string> refusedNameProblem(std::string_view path);

}  // namespace kivo
