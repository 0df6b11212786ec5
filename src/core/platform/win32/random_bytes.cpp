/*
 * Fills a buffer from the system's preferred random generator, or throws.
 */
#include "core/platform/random_bytes.h"

#include <windows.h>
#include <bcrypt.h>

#include <climits>
#include <stdexcept>

namespace kivo {

void fillRandomBytes(unsigned char* data, std::size_t size) {
  // The call takes a ULONG length, so a larger size is refused rather than cut short.
  if (size > ULONG_MAX ||
      !BCRYPT_SUCCESS(BCryptGenRandom(nullptr, data, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    throw std::runtime_error("No random bytes available");
  }
}

}  // namespace kivo
