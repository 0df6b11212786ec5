#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>


namespace kivo {

// Progress and cancellation of long engine operations (commit, first
// snapshot, rollback, verify, export, import), for a caller that shows a
// progress bar and a Cancel button: the desktop app's worker or the
// command-line tool.

// Where one phase of an operation stands. Totals are known when the phase
// starts; `done` never exceeds them, and the last report of a phase has
// done == total. Immutable value.
struct WorkProgress {
  std::string phase;  // what is being done: "Copying files", "Verifying snapshots"
  std::int64_t filesDone = 0;
  std::int64_t filesTotal = 0;
  std::int64_t bytesDone = 0;
  std::int64_t bytesTotal = 0;

  bool operator==(const WorkProgress&) const = default;
};

// A flag one thread sets and an operation on another polls. Copies share
// the flag. Thread-safe.
class CancellationFlag {
 public:
  CancellationFlag() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  void cancel() const { flag_->store(true); }
  bool cancelled() const { return flag_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

// What a long operation is handed: where to report progress and when to
// stop. Both are optional; the default reports nothing and never stops.
// `onProgress` is called on the thread that called the operation, at most
// about every 100 ms per phase plus once at each phase's start and end; it
// must be quick, must not throw and must not call back into the engine.
struct WorkControl {
  std::function<void(const WorkProgress&)> onProgress{};
  std::optional<CancellationFlag> cancellation{};

  bool cancelled() const { return cancellation && cancellation->cancelled(); }
  // Throws OperationCancelled when cancellation was asked for.
  void throwIfCancelled() const;
};

// Counts one phase of an operation against its totals and reports through a
// WorkControl: at construction, then when at least 100 ms passed since the
// last report, and at finish(). advance() also throws OperationCancelled
// when the caller asked to stop (unless the meter was made uncancellable,
// for a phase that must not stop half-way). Use on one thread.
class ProgressMeter {
 public:
  ProgressMeter(const WorkControl& control, std::string phase, std::int64_t filesTotal, std::int64_t bytesTotal,
                bool cancellable = true);

  void advance(std::int64_t files, std::int64_t bytes);
  // Reports the phase as complete (done = totals).
  void finish();

 private:
  void report();

  const WorkControl& control_;
  WorkProgress progress_;
  bool cancellable_;
  std::chrono::steady_clock::time_point lastReport_;
};

// A linear estimate of the time left from how far an operation got in
// `elapsed`: by bytes when the phase has any, else by files. Nothing until
// the estimate is stable enough to show: at least one second and 2 % of the
// work done. Pure.
std::optional<std::chrono::seconds> estimateTimeLeft(const WorkProgress& progress,
                                                     std::chrono::steady_clock::duration elapsed);

}  // namespace kivo
