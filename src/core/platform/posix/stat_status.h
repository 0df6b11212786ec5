#pragma once

#include <sys/stat.h>

#include "core/platform/file_status.h"

namespace kivo {

// The EntryStatus of a status read by stat, lstat, fstat or fstatat.
void fillStatus(const struct stat& info, EntryStatus& status);

}  // namespace kivo
