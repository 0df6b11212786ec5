#include "core/platform/random_bytes.h"

#include <climits>
#include <stdexcept>

#include <openssl/rand.h>

namespace kivo {

void fillRandomBytes(unsigned char* data, std::size_t size) {
  // RAND_bytes takes an int, so a larger size is refused before the cast could change it.
  if (size > INT_MAX || RAND_bytes(data, static_cast<int>(size)) != 1) {
    throw std::runtime_error("No random bytes available");
  }
}

}  // namespace kivo
