/*
 * Carries progress from a worker to the interface thread, and a cancel request the other way,
 * through a state block that both sides own jointly. The worker's Run writes the newest report
 * into the block, and a timer on the interface thread picks it up. Either side may go first, since
 * the block lives until both have let go.
 */
#include "work_task.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "desktop/providers/model_variants.h"
#include "domain/workflows/progress_text.h"

namespace kivo {

struct WorkTask::Shared {
  std::mutex mutex;
  std::optional<WorkProgress> latest;  // the last report, until the task reads it
  std::string phase;                   // of the last report
  std::chrono::steady_clock::time_point phaseStarted;
  std::optional<std::chrono::seconds> timeLeft;
  bool ended = false;
  CancellationFlag cancellation;
};

WorkTask::Run::Run(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
  if (!shared_) return;
  control_.cancellation = shared_->cancellation;
  // The raw pointer stays valid because the Run also holds shared_. A copy of this control must
  // therefore not be used after its Run is gone.
  control_.onProgress = [shared = shared_.get()](const WorkProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(shared->mutex);
    // The clock restarts with each phase, so the estimate rests on the current phase's pace alone.
    if (shared->phase != progress.phase) {
      shared->phase = progress.phase;
      shared->phaseStarted = now;
    }
    shared->timeLeft = estimateTimeLeft(progress, now - shared->phaseStarted);
    shared->latest = progress;
  };
}

// Dropping the last reference to the Run marks the end, so work that leaves by an exception also
// stops the timer.
WorkTask::Run::~Run() {
  if (!shared_) return;
  std::lock_guard lock(shared_->mutex);
  shared_->ended = true;
}

WorkTask::WorkTask(QObject* parent) : QObject(parent) {
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &WorkTask::poll);
}

WorkTask::~WorkTask() {
  // The work still running stops at its next check: nobody waits for it.
  if (shared_) shared_->cancellation.cancel();
}

std::shared_ptr<const WorkTask::Run> WorkTask::start(WorkTask* task) {
  if (!task) return std::make_shared<const Run>(nullptr);
  if (task->shared_) {
    // A new run replaces one still going: the earlier one no longer reports.
    std::lock_guard lock(task->shared_->mutex);
    task->shared_->ended = true;
  }
  // The lock above is released before this line, because its mutex belongs to the block being
  // replaced.
  task->shared_ = std::make_shared<Shared>();
  task->phase_.clear();
  task->fraction_ = -1;
  task->detail_.clear();
  task->cancelling_ = false;
  emit task->progressChanged();
  task->timer_.start();
  return std::make_shared<const Run>(task->shared_);
}

void WorkTask::cancel() {
  if (!shared_ || cancelling_) return;
  shared_->cancellation.cancel();
  cancelling_ = true;
  emit progressChanged();
}

void WorkTask::poll() {
  std::optional<WorkProgress> latest;
  std::optional<std::chrono::seconds> timeLeft;
  {
    std::lock_guard lock(shared_->mutex);
    // Taking the report leaves the slot empty, so a tick without news returns early. The end flag
    // is read under the same lock, so the final report is still shown before the timer falls
    // silent.
    latest.swap(shared_->latest);
    timeLeft = shared_->timeLeft;
    if (shared_->ended) timer_.stop();
  }
  if (!latest) return;
  phase_ = toQString(latest->phase);
  // Bytes are preferred and files are the fallback: 20 of 80 bytes gives 0.25, 120 of 2,000 files
  // without byte totals gives 0.06, and no totals at all give -1.
  const std::int64_t total = latest->bytesTotal > 0 ? latest->bytesTotal : latest->filesTotal;
  const std::int64_t done = latest->bytesTotal > 0 ? latest->bytesDone : latest->filesDone;
  fraction_ = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : -1;
  detail_ = toQString(progressText(*latest, timeLeft));
  emit progressChanged();
}

}  // namespace kivo
