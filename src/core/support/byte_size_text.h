#pragma once

#include <cstdint>
#include <string>

namespace kivo {

// A byte count as the version cards show it, with 1 KB = 1024 bytes: below
// 1024 the whole number and " B" ("1023 B"); otherwise the value in KB (below
// 1 MiB), MB (below 1 GiB) or GB with exactly one decimal, rounded half up
// and never carried into the next unit ("1.0 KB", "1024.0 KB", "1.5 GB").
// Negative counts read as 0. Pure; thread-safe.
std::string byteSizeText(std::int64_t bytes);

}  // namespace kivo
