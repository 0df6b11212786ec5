/*
 * Feeds a file to a callback piece by piece through the caller's buffer, which each piece
 * overwrites.
 */
#include "core/platform/file_chunks.h"

#include <fcntl.h>

#include "core/filesystem/posix_file.h"

namespace kivo::platform {

// Every piece but the last fills the buffer; an empty file never reaches consume.
void readFileInChunks(const std::filesystem::path& file, char* buffer, std::size_t size,
                      const std::function<void(std::size_t)>& consume) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) throwErrno("cannot open file", file);
  while (const std::size_t n = readUpTo(fd.get(), buffer, size, file)) consume(n);
}

}  // namespace kivo::platform
