/*
 * Computes SHA-256 through one OpenSSL context that is kept for the engine's life and restarted
 * after each digest, so many inputs can be hashed without allocating again.
 */
#include "core/platform/sha256_engine.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace kivo {
namespace {

EVP_MD_CTX* context(void* handle) { return static_cast<EVP_MD_CTX*>(handle); }

}  // namespace

Sha256Engine::Sha256Engine() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_DigestInit_ex(context(context_), EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when the constructor throws, so the context is freed here;
    // freeing null does nothing.
    EVP_MD_CTX_free(context(context_));
    throw std::runtime_error("SHA-256 is not available");
  }
}

Sha256Engine::~Sha256Engine() { EVP_MD_CTX_free(context(context_)); }

void Sha256Engine::update(const void* data, std::size_t size) { EVP_DigestUpdate(context(context_), data, size); }

Sha256Engine::Digest Sha256Engine::finish() {
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context(context_), digest.data(), &length);
  // A finalized context takes no more data until it is initialized again.
  EVP_DigestInit_ex(context(context_), EVP_sha256(), nullptr);
  return digest;
}

}  // namespace kivo
