#pragma once

#include <array>
#include <cstddef>

namespace kivo {

// The system's SHA-256: OpenSSL's EVP interface on Linux (the CPU's SHA
// instructions where present), BCrypt on Windows. Move-free, one per thread.
class Sha256Engine {
 public:
  using Digest = std::array<unsigned char, 32>;

  // Fails with std::runtime_error ("SHA-256 is not available").
  Sha256Engine();
  ~Sha256Engine();
  Sha256Engine(const Sha256Engine&) = delete;
  Sha256Engine& operator=(const Sha256Engine&) = delete;

  void update(const void* data, std::size_t size);
  // The digest of everything given since construction or the last finish;
  // the engine starts over afterwards.
  Digest finish();

 private:
  void* context_ = nullptr;  // EVP_MD_CTX* or BCRYPT_HASH_HANDLE
};

}  // namespace kivo
