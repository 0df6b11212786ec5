/*
 * Runs queued tasks on a fixed set of threads that share one queue, guarded by a mutex and
 * signalled through a condition variable.
 */
#include "core/support/thread_pool.h"

#include <algorithm>

#include "core/platform/processors.h"

namespace kivo {

ThreadPool::ThreadPool(std::size_t threads) {
  const std::size_t count = std::max<std::size_t>(threads, 1);
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { run(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker between testing the condition and going to sleep can't
    // miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs with the mutex released, so other workers can take tasks and a task may itself call
    // submit().
    task();
  }
}

std::size_t ThreadPool::defaultThreadCount() {
  std::size_t count = availableProcessorCount();
  if (count == 0) count = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(count, 1, 8);
}

}  // namespace kivo
