#pragma once

#include <string>
#include <string_view>

#include "core/support/work_progress.h"

namespace kivo::cli {

// SIGINT, SIGTERM and SIGHUP as a request to stop, for the whole process.
//
// watchStopSignals() blocks the three in every thread and hands them to one
// thread that takes them with sigwait(2), so no code runs in a signal
// handler. The first one received sets stopFlag(), which every long
// operation polls (Progress hands it to the engine, the lock wait gives up
// on it): the operation stops at its next safe point with
// OperationCancelled and removes its temporaries, or finishes when it is past
// the point where it can stop. Later signals are dropped, so a second Ctrl-C
// cannot cut the cleanup short. Inside an AbandonableWait (a question at the
// terminal, where nothing has been done yet) a signal ends the process at
// once instead.
//
// A SIGHUP that the process inherited as ignored (nohup) stays ignored.
// SIGINT and SIGTERM are always taken: a shell starts background commands
// with SIGINT ignored, and a script that sends one means it.
//
// On Windows the console's events stand for the signals: Ctrl-C and
// Ctrl-Break for SIGINT, closing the console, logging off and shutting down
// for SIGHUP. They reach a handler thread (SetConsoleCtrlHandler) that feeds
// the same path.

// The stop signals by their POSIX numbers, which the exit status carries.
inline constexpr int kHangUpSignal = 1;
inline constexpr int kInterruptSignal = 2;
inline constexpr int kTerminateSignal = 15;

// Starts watching; call once, first thing in main, before any thread starts.
void watchStopSignals();

// What the system's watcher calls for each stop signal it receives.
void receiveStopSignal(int signal);

// Set by the first stop signal; never cleared.
const CancellationFlag& stopFlag();

// The first stop signal received, or 0 for none.
int stopSignal();

// "SIGINT", "SIGTERM" or "SIGHUP".
std::string_view signalName(int signal);

// The exit status after a stop signal: 128 + its number (130, 143, 129).
inline int stopStatus(int signal) { return 128 + signal; }

// While one lives, a stop signal ends the process at once with stopStatus,
// after writing a line feed and "kivo-cli: Interrupted by <signal>:
// <notDone>." on the error stream; a signal received before it began ends
// the process as it begins. Not nestable; not copyable.
class AbandonableWait {
 public:
  explicit AbandonableWait(std::string_view notDone);
  ~AbandonableWait();
  AbandonableWait(const AbandonableWait&) = delete;
  AbandonableWait& operator=(const AbandonableWait&) = delete;
};

// "kivo-cli: Interrupted by <signal>: <notDone>.\n".
std::string interruptedLine(int signal, std::string_view notDone);

}  // namespace kivo::cli
