#pragma once

#include <string>

namespace kivo {

// A random version 4 UUID in its standard 36-character lowercase text form,
// from OpenSSL's random generator. Thread-safe.
std::string uuidV4();

}  // namespace kivo
