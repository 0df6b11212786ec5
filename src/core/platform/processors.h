#pragma once

#include <cstddef>

namespace kivo {

// The processors this process may run on (its affinity), 0 when unknown.
std::size_t availableProcessorCount();

}  // namespace kivo
