#include "domain/workflows/goal_completion.h"

#include <cmath>

namespace kivo {

std::int64_t completionPercent(std::int64_t completed, std::int64_t open) {
  const std::int64_t total = open + completed;
  if (total == 0) return 0;
  // A quotient that is exactly a half is exact in a double; llround takes it away from zero.
  return std::llround(static_cast<double>(completed) * 100.0 / static_cast<double>(total));
}

}  // namespace kivo
