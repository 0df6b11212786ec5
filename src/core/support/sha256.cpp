/*
 * Computes SHA-256 digests as hex text for data fed in pieces, a whole file or a string. The two
 * free functions each feed a local Sha256, which forwards to the engine held in its State.
 */
#include "core/support/sha256.h"

#include <vector>

#include "core/platform/file_handle.h"
#include "core/platform/sha256_engine.h"

namespace kivo {

struct Sha256::State {
  Sha256Engine engine;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) { state_->engine.update(data, size); }

std::string Sha256::hexDigest() {
  const Sha256Engine::Digest digest = state_->engine.finish();
  static const char kHex[] = "0123456789abcdef";
  std::string text(digest.size() * 2, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // High nibble first: the byte 0x3A becomes "3a".
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return text;
}

std::string sha256File(const std::filesystem::path& file) {
  const UniqueFd fd = openFile(file, kOpenRead);
  if (!fd.ok()) throwErrno("cannot open file", file);
  Sha256 hash;
  // A read of 0 bytes ends the loop below, so an empty file gives the digest of no data.
  std::vector<char> buffer(kFileChunkSize);
  while (const std::size_t n = readUpTo(fd.get(), buffer.data(), buffer.size(), file)) hash.update(buffer.data(), n);
  return hash.hexDigest();
}

std::string sha256Text(std::string_view text) {
  Sha256 hash;
  hash.update(text.data(), text.size());
  return hash.hexDigest();
}

}  // namespace kivo
