#include "core/platform/process_id.h"

#include <windows.h>

namespace kivo {

ProcessId currentProcessId() { return static_cast<ProcessId>(GetCurrentProcessId()); }

bool processMayBeRunning(ProcessId pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  // A process that ended stays openable while anyone holds a handle to it.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace kivo
