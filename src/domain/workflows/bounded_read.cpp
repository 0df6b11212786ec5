/*
 * Reads a file through POSIX calls up to a caller's limit and tells whether more bytes follow. The
 * buffer grows a chunk at a time, so memory follows the bytes found rather than the limit.
 */
#include "domain/workflows/bounded_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

[[noreturn]] void fail(const char* what, const fs::path& file) {
  throw fs::filesystem_error(what, file, std::error_code(errno, std::generic_category()));
}

// Reads up to `size` bytes into `out`; fewer only at the end of the file.
std::size_t readUpTo(int fd, char* out, std::size_t size, const fs::path& file) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    if (n == 0) break;
    if (n < 0) {
      // A signal can interrupt the call before it delivers a byte; `done` has not moved, so the
      // same read is repeated.
      if (errno == EINTR) continue;
      fail("cannot read file", file);
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

std::optional<BoundedContent> readBounded(const fs::path& file, std::size_t limit) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    fail("cannot open file", file);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  BoundedContent content;
  while (content.bytes.size() < limit) {
    const std::size_t had = content.bytes.size();
    const std::size_t want = std::min(kChunkSize, limit - had);
    content.bytes.resize(had + want);
    const std::size_t got = readUpTo(fd, content.bytes.data() + had, want, file);
    content.bytes.resize(had + got);
    if (got < want) return content;
  }
  // A full buffer does not tell whether the file ends there, so one more byte is tried: with a
  // limit of 10, a 10-byte file gives `cut` false and an 11-byte file gives true.
  char probe;
  content.cut = readUpTo(fd, &probe, 1, file) == 1;
  return content;
}

}  // namespace kivo
