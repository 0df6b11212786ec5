/*
 * Tells this process's id and probes whether another process exists.
 */
#include "core/platform/process_id.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <type_traits>

namespace kivo {

static_assert(std::is_same_v<pid_t, ProcessId>);

ProcessId currentProcessId() { return ::getpid(); }

// Signal 0 delivers nothing and only checks; EPERM still proves that the process exists.
bool processMayBeRunning(ProcessId pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace kivo
