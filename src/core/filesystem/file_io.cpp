#include "core/filesystem/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace kivo {
namespace {

[[noreturn]] void fail(const char* what, const fs::path& file) {
  throw fs::filesystem_error(what, file, std::error_code(errno, std::generic_category()));
}

// Owns a file descriptor; closes it on every path out.
class Fd {
 public:
  Fd(const fs::path& file, int flags, mode_t mode = 0644) : fd_(::open(file.c_str(), flags | O_CLOEXEC, mode)) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

void writeAll(int fd, std::string_view text, const fs::path& file) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write file", file);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

void syncDirectory(const fs::path& dir) {
  Fd fd(dir.empty() ? fs::path(".") : dir, O_RDONLY | O_DIRECTORY);
  if (fd.ok()) ::fsync(fd.get());  // best effort: some file systems refuse it
}

}  // namespace

void atomicWrite(const fs::path& file, std::string_view text, bool createParent) {
  if (createParent && file.has_parent_path()) fs::create_directories(file.parent_path());
  fs::path temp = file;
  temp += ".tmp";
  {
    Fd fd(temp, O_WRONLY | O_CREAT | O_TRUNC);
    if (!fd.ok()) fail("cannot create file", temp);
    writeAll(fd.get(), text, temp);
    if (::fsync(fd.get()) != 0) fail("cannot flush file", temp);
  }
  fs::rename(temp, file);
  syncDirectory(file.parent_path());
}

std::string readFile(const fs::path& file) {
  Fd fd(file, O_RDONLY);
  if (!fd.ok()) fail("cannot open file", file);
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot read file", file);
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

std::optional<std::string> readFileIfExists(const fs::path& file) {
  try {
    return readFile(file);
  } catch (const fs::filesystem_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw;
  }
}

void appendAndSync(const fs::path& file, std::string_view text) {
  Fd fd(file, O_WRONLY | O_CREAT | O_APPEND);
  if (!fd.ok()) fail("cannot open file", file);
  writeAll(fd.get(), text, file);
  if (::fsync(fd.get()) != 0) fail("cannot flush file", file);
}

}  // namespace kivo
