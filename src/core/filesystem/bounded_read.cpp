/*
 * Reads the start of a file chunk by chunk, growing the buffer as it goes, so a small file does
 * not cost the full limit.
 */
#include "core/filesystem/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/platform/file_handle.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

}  // namespace

std::optional<BoundedContent> readBounded(const fs::path& file, std::size_t limit) {
  const UniqueFd fd = openFile(file, kOpenRead);
  if (!fd.ok()) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throwErrno("cannot open file", file);
  }

  BoundedContent content;
  while (content.bytes.size() < limit) {
    const std::size_t had = content.bytes.size();
    const std::size_t want = std::min(kChunkSize, limit - had);
    content.bytes.resize(had + want);
    const std::size_t got = readUpTo(fd.get(), content.bytes.data() + had, want, file);
    content.bytes.resize(had + got);
    // A short read is taken as the end of the file, so `cut` stays false.
    if (got < want) return content;
  }
  // The limit is reached: one more byte tells a longer file from one that ends exactly here.
  char probe;
  content.cut = readUpTo(fd.get(), &probe, 1, file) == 1;
  return content;
}

}  // namespace kivo
