#pragma once

#include <cstdint>

namespace kivo {

// The share of finished goals as a whole percentage: 0 when `open` +
// `completed` is 0, otherwise `completed` × 100 / (`open` + `completed`)
// rounded to the nearest integer, halves away from zero (1 of 8 gives 13).
// Pure; thread-safe.
std::int64_t completionPercent(std::int64_t completed, std::int64_t open);

}  // namespace kivo
