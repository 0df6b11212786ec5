#pragma once

#include <cstdint>

namespace kivo {

// A process id as the system hands it out (pid_t, DWORD); both fit 32 bits.
using ProcessId = std::int32_t;

ProcessId currentProcessId();

// False only when no process with id `pid` runs; true when one runs or the
// system does not say (a process of another user), so that callers remove
// only what is certainly abandoned.
bool processMayBeRunning(ProcessId pid);

}  // namespace kivo
