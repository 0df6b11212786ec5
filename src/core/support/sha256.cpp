/*
 * Computes SHA-256 digests as lowercase hexadecimal text. Bytes given to update() accumulate in
 * one OpenSSL context, and hexDigest() closes that digest and opens the next. The file and text
 * helpers each run this sequence on an instance of their own.
 */
#include "core/support/sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <openssl/evp.h>

#include "core/filesystem/posix_file.h"

namespace kivo {

// Owning the context here frees it even when the Sha256 constructor throws, because state_ is
// already built by then.
struct Sha256::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
}

// Defined where State is complete, as unique_ptr needs to delete it.
Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) {
  EVP_DigestUpdate(state_->context, data, size);
}

std::string Sha256::hexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, digest, &length);
  // A finished context takes no more data until it is initialised again.
  EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string text(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xAF becomes "af".
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return text;
}

std::string sha256File(const std::filesystem::path& file) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) throwErrno("cannot open file", file);
  Sha256 hash;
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
