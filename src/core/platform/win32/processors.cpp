#include "core/platform/processors.h"

#include <windows.h>

#include <bit>

namespace kivo {

std::size_t availableProcessorCount() {
  DWORD_PTR processMask = 0;
  DWORD_PTR systemMask = 0;
  // The mask covers one processor group; a process that spans several (or
  // whose mask the system will not give) counts every active processor.
  if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && processMask != 0) {
    return static_cast<std::size_t>(std::popcount(static_cast<unsigned long long>(processMask)));
  }
  return GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
}

}  // namespace kivo
