/*
 * Counts the processors in this process's affinity mask, which can be fewer than the machine has.
 */
#include "core/platform/processors.h"

#include <sched.h>

namespace kivo {

std::size_t availableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return static_cast<std::size_t>(CPU_COUNT(&set));
}

}  // namespace kivo
