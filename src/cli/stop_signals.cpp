#include "cli/stop_signals.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kivo::cli {

namespace {

struct StopState {
  CancellationFlag flag;
  std::atomic<int> received{0};
  std::mutex mutex;  // orders ending the process against leaving an AbandonableWait
  bool abandonable = false;
  std::string notDone;
};

// Never destroyed: the watching thread may still use it while the process exits.
StopState& state() {
  static StopState* const instance = new StopState();
  return *instance;
}

// Writes the line and ends the process; called with the state's mutex held.
// The line feed closes the question's line, where the answer would go.
[[noreturn]] void abandon(const StopState& stop) {
  const std::string line = "\n" + interruptedLine(stop.received.load(), stop.notDone);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(stopStatus(stop.received.load()));
}

}  // namespace

void receiveStopSignal(int signal) {
  StopState& stop = state();
  int none = 0;
  stop.received.compare_exchange_strong(none, signal);
  stop.flag.cancel();
  const std::lock_guard lock(stop.mutex);
  if (stop.abandonable) abandon(stop);
}

const CancellationFlag& stopFlag() { return state().flag; }

int stopSignal() { return state().received.load(); }

std::string_view signalName(int signal) {
  switch (signal) {
    case kInterruptSignal: return "SIGINT";
    case kTerminateSignal: return "SIGTERM";
    case kHangUpSignal: return "SIGHUP";
    default: return "a signal";
  }
}

std::string interruptedLine(int signal, std::string_view notDone) {
  return "kivo-cli: Interrupted by " + std::string(signalName(signal)) + ": " + std::string(notDone) + ".\n";
}

AbandonableWait::AbandonableWait(std::string_view notDone) {
  StopState& stop = state();
  const std::lock_guard lock(stop.mutex);
  stop.notDone = notDone;
  if (stop.received.load() != 0) abandon(stop);
  stop.abandonable = true;
}

AbandonableWait::~AbandonableWait() {
  StopState& stop = state();
  const std::lock_guard lock(stop.mutex);
  stop.abandonable = false;
}

}  // namespace kivo::cli
