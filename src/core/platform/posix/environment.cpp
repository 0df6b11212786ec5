/*
 * Reads the process environment, one variable as a path or all entries as "NAME=value" copies.
 */
#include "core/platform/environment.h"

#include <cstdlib>

extern char** environ;

namespace kivo {

// A variable set to nothing gives an empty path, an unset one gives nullopt.
std::optional<std::filesystem::path> environmentPath(const char* name) {
  if (const char* value = std::getenv(name)) return std::filesystem::path(value);
  return std::nullopt;
}

std::vector<std::string> environmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace kivo
