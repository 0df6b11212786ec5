/*
 * Joins a count and its noun; 0 also takes "s".
 */
#include "core/support/counted.h"

namespace kivo {

std::string counted(std::int64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace kivo
