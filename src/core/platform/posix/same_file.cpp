/*
 * Compares two paths by file identity, without following links.
 */
#include "core/platform/same_file.h"

#include <sys/stat.h>

namespace kivo::platform {

bool isSameRegularFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  // Inode numbers are unique only within one device, hence both comparisons. Checking the type of
  // the first is enough, since the same inode has the same type.
  return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && S_ISREG(first.st_mode) &&
         first.st_ino == second.st_ino && first.st_dev == second.st_dev;
}

}  // namespace kivo::platform
