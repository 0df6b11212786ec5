/*
 * Computes SHA-256 through Windows CNG. Calls to update feed the current hash object; finish takes
 * its digest and puts a new object in its place, so one engine can hash message after message. The
 * engines share one provider handle.
 */
#include "core/platform/sha256_engine.h"

#include <windows.h>
#include <bcrypt.h>

#include <climits>
#include <stdexcept>

namespace kivo {
namespace {

// The algorithm provider is opened once for the process and never closed.
BCRYPT_ALG_HANDLE sha256Provider() {
  // Initialised once even when threads race here; a failed open is kept as null, so later calls of
  // newHash throw as well.
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return opened = nullptr;
    return opened;
  }();
  return provider;
}

BCRYPT_HASH_HANDLE newHash() {
  BCRYPT_HASH_HANDLE hash = nullptr;
  const BCRYPT_ALG_HANDLE provider = sha256Provider();
  if (provider == nullptr || !BCRYPT_SUCCESS(BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0))) {
    throw std::runtime_error("SHA-256 is not available");
  }
  return hash;
}

}  // namespace

Sha256Engine::Sha256Engine() : context_(newHash()) {}

Sha256Engine::~Sha256Engine() { BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(context_)); }

void Sha256Engine::update(const void* data, std::size_t size) {
  // The API takes a non-const pointer but only reads the input.
  auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
  while (size > 0) {
    // The length parameter is a ULONG, so a longer buffer goes in as several parts.
    const ULONG part = size > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(size);
    BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(context_), bytes, part, 0);
    bytes += part;
    size -= part;
  }
}

Sha256Engine::Digest Sha256Engine::finish() {
  Digest digest{};
  BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(context_), digest.data(), static_cast<ULONG>(digest.size()), 0);
  // A finished hash object cannot take more data: start a new one.
  BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(context_));
  context_ = newHash();
  return digest;
}

}  // namespace kivo
