#include "cli/stop_signals.h"

#include <windows.h>

namespace kivo::cli {

namespace {

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      receiveStopSignal(kInterruptSignal);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      receiveStopSignal(kHangUpSignal);
      // The system ends the process once this returns: wait here instead,
      // so the operation can stop at its safe point and clean up before the
      // system's own time limit.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void watchStopSignals() {
  stopFlag();
  // A console started with Ctrl-C ignored (a child of a process group of
  // its own) has Ctrl-C re-enabled: a script that sends one means it.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace kivo::cli
