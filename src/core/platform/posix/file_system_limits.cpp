/*
 * Asks the file system of an existing path for its length limits, with the system constants as
 * fallback.
 */
#include "core/platform/file_system_limits.h"

#include <climits>

#include <unistd.h>

namespace fs = std::filesystem;

namespace kivo {
namespace {

std::size_t limit(const fs::path& existing, int name, long fallback) {
  const long value = ::pathconf(existing.c_str(), name);
  // pathconf gives -1 both for an error and for "no limit"; either way the fallback applies.
  return static_cast<std::size_t>(value > 0 ? value : fallback);
}

}  // namespace

std::size_t maxPathBytes(const fs::path& existing) { return limit(existing, _PC_PATH_MAX, PATH_MAX); }
std::size_t maxNameBytes(const fs::path& existing) { return limit(existing, _PC_NAME_MAX, NAME_MAX); }

}  // namespace kivo
