#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace kivo {

// Incremental SHA-256 over the system's implementation (platform/sha256_engine.h:
// OpenSSL on Linux, BCrypt on Windows). Not copyable; one instance per thread.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* data, std::size_t size);
  // 64 lowercase hexadecimal characters. The instance is reset afterwards.
  std::string hexDigest();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Size of the buffer every streaming file read uses.
inline constexpr std::size_t kFileChunkSize = 256 * 1024;

// Digest of a file's bytes, read in fixed-size chunks (never whole).
// Fails with std::filesystem::filesystem_error when the file cannot be read.
std::string sha256File(const std::filesystem::path& file);
std::string sha256Text(std::string_view text);

}  // namespace kivo
