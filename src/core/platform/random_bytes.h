#pragma once

#include <cstddef>

namespace kivo {

// Fills `data` with bytes from the system's cryptographic generator. Fails
// with std::runtime_error ("No random bytes available").
void fillRandomBytes(unsigned char* data, std::size_t size);

}  // namespace kivo
