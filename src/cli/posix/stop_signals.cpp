#include "cli/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace kivo::cli {

namespace {

static_assert(kInterruptSignal == SIGINT && kTerminateSignal == SIGTERM && kHangUpSignal == SIGHUP);

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void takeSignals(sigset_t signals) {
  for (;;) {
    int signal = 0;
    if (::sigwait(&signals, &signal) != 0) continue;
    receiveStopSignal(signal);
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
  stopFlag();
  // Started after blocking, so it and every later thread inherit the mask.
  std::thread(takeSignals, signals).detach();
}

}  // namespace kivo::cli
