#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <utility>

namespace kivo {

// Throws std::filesystem::filesystem_error for `path` with the given errno value.
[[noreturn]] void throwErrno(const char* what, const std::filesystem::path& path, int error = errno);

// Owns a file descriptor and closes it on every way out. Move-only.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and reports a failed close, the last chance to see a write error.
  void close(const std::filesystem::path& path);

 private:
  int fd_;
};

// Writes every byte, retrying after interruptions. Fails with filesystem_error.
void writeAll(int fd, const void* data, std::size_t size, const std::filesystem::path& path);

// Reads up to `size` bytes, fewer only at the end of the file; retries after
// interruptions. Fails with filesystem_error.
std::size_t readUpTo(int fd, void* data, std::size_t size, const std::filesystem::path& path);

}  // namespace kivo
