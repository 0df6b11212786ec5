/*
 * Counts the work of an operation, reports it at limited intervals, stops on cancellation and
 * estimates the time left. A ProgressMeter keeps a reference to its WorkControl, which must
 * outlive it.
 */
#include "core/support/work_progress.h"

#include <algorithm>

#include "core/support/errors.h"

namespace kivo {

namespace {

constexpr std::chrono::milliseconds kReportInterval{100};

}  // namespace

void WorkControl::throwIfCancelled() const {
  if (cancelled()) throw OperationCancelled();
}

ProgressMeter::ProgressMeter(const WorkControl& control, std::string phase, std::int64_t filesTotal,
                             std::int64_t bytesTotal, bool cancellable)
    : control_(control), progress_{std::move(phase), 0, filesTotal, 0, bytesTotal}, cancellable_(cancellable) {
  if (cancellable_) control_.throwIfCancelled();
  report();
}

void ProgressMeter::advance(std::int64_t files, std::int64_t bytes) {
  // Checked before counting, so a cancelled call leaves the totals done unchanged.
  if (cancellable_) control_.throwIfCancelled();
  // Capped because the work can turn out larger than the total: 90 done plus 20 of 100 stays at
  // 100.
  progress_.filesDone = std::min(progress_.filesDone + files, progress_.filesTotal);
  progress_.bytesDone = std::min(progress_.bytesDone + bytes, progress_.bytesTotal);
  if (control_.onProgress && std::chrono::steady_clock::now() - lastReport_ >= kReportInterval) report();
}

void ProgressMeter::finish() {
  progress_.filesDone = progress_.filesTotal;
  progress_.bytesDone = progress_.bytesTotal;
  report();
}

void ProgressMeter::report() {
  if (!control_.onProgress) return;
  // Taken before the callback, so the callback's own time counts towards the interval.
  lastReport_ = std::chrono::steady_clock::now();
  control_.onProgress(progress_);
}

std::optional<std::chrono::seconds> estimateTimeLeft(const WorkProgress& progress,
                                                     std::chrono::steady_clock::duration elapsed) {
  const bool byBytes = progress.bytesTotal > 0;
  const double total = static_cast<double>(byBytes ? progress.bytesTotal : progress.filesTotal);
  const double done = static_cast<double>(byBytes ? progress.bytesDone : progress.filesDone);
  // Past this test done is above zero, which keeps the division below valid.
  if (total <= 0 || elapsed < std::chrono::seconds(1) || done < total * 0.02) return std::nullopt;
  // 25 of 100 bytes after 10 s gives 10 * 75 / 25 = 30 s.
  const double seconds = std::chrono::duration<double>(elapsed).count() * (total - done) / done;
  return std::chrono::seconds(static_cast<std::int64_t>(seconds + 0.5));
}

}  // namespace kivo
