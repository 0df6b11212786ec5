#pragma once

// Helpers of the directory watching tests: a recorder of what a watcher
// reports, a file creation that makes exactly one event, and the watch limit
// test seam for the life of an object.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/filesystem/directory_watcher.h"

namespace kivo::test {

// Records what a watcher reports, in order: "event" for each event or
// signal, "limited: <reason>" for each limitation. Its callbacks may run on
// any thread.
class Signals {
 public:
  std::function<void()> listener() {
    return [this] { add("event", 1); };
  }
  std::function<void(const std::string&)> limitListener() {
    return [this](const std::string& reason) { add("limited: " + reason, 0); };
  }
  // True once at least `n` events have arrived (waits up to five seconds).
  bool waitFor(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ >= n; });
  }
  // The number of events once nothing has arrived for a while.
  int settle() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const std::size_t seen = entries_.size();
      if (!changed_.wait_for(lock, std::chrono::milliseconds(300), [&] { return entries_.size() != seen; })) {
        return count_;
      }
    }
  }
  // Everything reported since the start or the last reset, in order.
  std::vector<std::string> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // Waits until nothing more arrives, then forgets everything.
  void reset() {
    settle();
    std::lock_guard lock(mutex_);
    count_ = 0;
    entries_.clear();
  }

 private:
  void add(std::string entry, int events) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    count_ += events;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
  std::vector<std::string> entries_;
};

// Creates an empty file: exactly one file-system event.
inline void touch(const std::filesystem::path& file) {
#ifdef _WIN32
  HANDLE handle = ::CreateFileW(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << file;
  ::CloseHandle(handle);
#else
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << file;
  ::close(fd);
#endif
}

// Watchers started while this object lives act as if the platform allowed
// `count` watches each.
class WatchLimit {
 public:
  explicit WatchLimit(std::size_t count) { DirectoryWatcher::setWatchLimitForTesting(count); }
  ~WatchLimit() { DirectoryWatcher::setWatchLimitForTesting(0); }
  WatchLimit(const WatchLimit&) = delete;
  WatchLimit& operator=(const WatchLimit&) = delete;
};

// What a watcher says when the platform's limit on watched folders is reached.
inline const std::string kWatchesReason =
    "the system's limit on watched folders was reached (fs.inotify.max_user_watches)";

}  // namespace kivo::test
