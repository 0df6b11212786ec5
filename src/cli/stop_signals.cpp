#include "cli/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace kivo::cli {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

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
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::_exit(stopStatus(stop.received.load()));
}

void takeSignals(sigset_t signals) {
  for (;;) {
    int signal = 0;
    if (::sigwait(&signals, &signal) != 0) continue;
    StopState& stop = state();
    int none = 0;
    stop.received.compare_exchange_strong(none, signal);
    stop.flag.cancel();
    const std::lock_guard lock(stop.mutex);
    if (stop.abandonable) abandon(stop);
  }
}

}  // namespace

void watchStopSignals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  for (const int signal : kStopSignals) {
    struct sigaction inherited {};
    ::sigaction(signal, nullptr, &inherited);
    if (signal == SIGHUP && inherited.sa_handler == SIG_IGN) continue;
    ::sigaddset(&signals, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // An ignored signal is discarded before anyone can wait for it.
  for (const int signal : kStopSignals) {
    if (::sigismember(&signals, signal) != 1) continue;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
  }
  state();
  // Started after blocking, so it and every later thread inherit the mask.
  std::thread(takeSignals, signals).detach();
}

const CancellationFlag& stopFlag() { return state().flag; }

int stopSignal() { return state().received.load(); }

std::string_view signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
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
