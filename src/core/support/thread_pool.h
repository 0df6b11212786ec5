#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo {

// A fixed set of worker threads that run submitted tasks in submission order
// (each task on whichever worker is free). The engine's file jobs take the
// pool they spread their work over as an argument; by default that is the
// open vault's (Vault::pool()), so jobs running side by side share one set of
// workers instead of starting threads of their own.
//
// Tasks must not throw (wrap them; see OrderedPipeline) and must not wait for
// other tasks of the same pool: a job waits for its tasks on the thread that
// called it, never on a worker. The destructor runs every task still queued,
// then joins the workers. Not copyable. submit() is thread-safe.
class ThreadPool {
 public:
  // Starts `threads` workers (at least one).
  explicit ThreadPool(std::size_t threads = defaultThreadCount());
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void submit(std::function<void()> task);
  std::size_t size() const { return workers_.size(); }

  // The processors this process may run on, at least 1 and at most 8: beyond
  // that, file jobs are bound by the disk and the directory walk.
  static std::size_t defaultThreadCount();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace kivo
