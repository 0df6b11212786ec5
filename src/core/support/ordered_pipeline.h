#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/support/thread_pool.h"

namespace kivo {

// Runs `work` on items in a thread pool and hands every item to `deliver` on
// the calling thread in the order the items were added, so that a parallel
// job builds exactly the lists a sequential one would.
//
// At most `window` items are between add() and delivery; add() delivers the
// finished items at the front and blocks while the window is full, which
// bounds memory (and open files) whatever the number of items. Items go to
// the pool one by one while workers have room, and in batches while all of
// them are busy.
//
// Failures keep the sequential order: run() raises the failure of the
// earliest item (from `work` or `deliver`), and a failure of `produce` itself
// only when no item added before it failed. After a failure, queued work is
// skipped and nothing more is delivered. The destructor waits for work that is
// running. One thread drives a pipeline (add, run); `work` runs on the pool.
template <class Item>
class OrderedPipeline {
 public:
  using Work = std::function<void(Item&)>;
  using Deliver = std::function<void(Item&)>;

  static constexpr std::size_t kDefaultWindow = 256;

  OrderedPipeline(ThreadPool& pool, Work work, Deliver deliver, std::size_t window = kDefaultWindow)
      : pool_(pool), work_(std::move(work)), deliver_(std::move(deliver)), window_(window < 1 ? 1 : window) {}

  ~OrderedPipeline() {
    cancelled_ = true;
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return outstanding_ == 0; });
  }

  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  // Calls `produce` (which calls add() for every item), then delivers every
  // item still pending. Rethrows as described above.
  void run(const std::function<void()>& produce) {
    try {
      produce();
      submitWaiting();
      while (!slots_.empty()) deliverFront();
    } catch (...) {
      if (failure_) std::rethrow_exception(failure_);
      // `produce` failed: the items added before it come first, and so do their failures.
      const std::exception_ptr error = std::current_exception();
      submitWaiting();
      while (!slots_.empty()) deliverFront();
      std::rethrow_exception(error);
    }
  }

  // Queues `item`: with `needsWork` it goes through `work` on the pool first,
  // otherwise it is delivered as it is, in its turn.
  void add(Item item, bool needsWork) {
    while (slots_.size() >= window_) deliverFront();
    slots_.push_back(Slot{std::move(item), !needsWork, nullptr});
    if (needsWork) {
      waiting_.push_back(&slots_.back());  // deque elements stay put while others come and go
      // While every worker has work queued, items gather into larger tasks:
      // one hand-over per item would cost more than a small item's work.
      if (waiting_.size() >= kMaxBatch || tasksInFlight() < 2 * pool_.size()) submitWaiting();
    }
    while (!slots_.empty() && isDone(slots_.front())) deliverFront();
  }

 private:
  static constexpr std::size_t kMaxBatch = 32;

  struct Slot {
    Item item;
    bool done;
    std::exception_ptr error;
  };

  std::size_t tasksInFlight() {
    std::lock_guard lock(mutex_);
    return outstanding_;
  }

  // Items handed to the pool together, taken in order by whichever of its
  // tasks is free, so that a batch of large items still spreads over every
  // worker.
  struct Batch {
    std::vector<Slot*> slots;
    std::atomic<std::size_t> next = 0;
  };

  // Hands the items waiting for work to the pool as one batch, worked on by
  // as many tasks as there are workers (or items).
  void submitWaiting() {
    if (waiting_.empty()) return;
    auto batch = std::make_shared<Batch>();
    batch->slots = std::exchange(waiting_, {});
    const std::size_t tasks = std::min(batch->slots.size(), pool_.size());
    {
      std::lock_guard lock(mutex_);
      outstanding_ += tasks;
    }
    for (std::size_t i = 0; i < tasks; ++i) {
      pool_.submit([this, batch] {
        for (std::size_t at; (at = batch->next++) < batch->slots.size();) runWork(*batch->slots[at]);
        std::lock_guard lock(mutex_);
        --outstanding_;
        finished_.notify_all();  // under the lock: once it is free, the pipeline may be gone
      });
    }
  }

  void runWork(Slot& slot) {
    if (!cancelled_) {
      try {
        work_(slot.item);
      } catch (...) {
        slot.error = std::current_exception();
      }
    }
    std::lock_guard lock(mutex_);
    slot.done = true;
    finished_.notify_all();
  }

  bool isDone(const Slot& slot) {
    std::lock_guard lock(mutex_);
    return slot.done;
  }

  void deliverFront() {
    Slot& slot = slots_.front();
    if (!isDone(slot)) submitWaiting();  // it may be among them
    {
      std::unique_lock lock(mutex_);
      finished_.wait(lock, [&] { return slot.done; });
    }
    try {
      if (slot.error) std::rethrow_exception(slot.error);
      deliver_(slot.item);
    } catch (...) {
      failure_ = std::current_exception();
      cancelled_ = true;
      throw;
    }
    slots_.pop_front();
  }

  ThreadPool& pool_;
  Work work_;
  Deliver deliver_;
  std::size_t window_;
  std::deque<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<Slot*> waiting_;  // items needing work, not yet handed to the pool
  std::size_t outstanding_ = 0;  // tasks handed to the pool and not finished
  std::atomic<bool> cancelled_ = false;
  std::exception_ptr failure_;  // the first failure; the pipeline delivers nothing after it
};

}  // namespace kivo
