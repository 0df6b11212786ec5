#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kivo {

class DirectoryWatcher;

// Watches one working folder and broadcasts a bare signal for every
// file-system event below it (no filtering, no batching: a burst of activity
// gives a burst of signals; consumers decide when to rescan). Belongs to one
// open project screen.
//
// Threads: the methods may be called from any thread. Signals are delivered on
// the watcher's own thread, never on the caller's: a UI must re-post them to
// its own thread. Listeners run one at a time and must be quick; a listener
// must not call watch, stop or dispose (they wait for the watcher's thread,
// which is the one running the listener), but may call limitation().
// Exceptions thrown by a listener are dropped.
class FileWatcherService {
 public:
  struct Channel;

  // A listener's registration. Cancelled when destroyed or by cancel(); move-only.
  class Subscription {
   public:
    Subscription() = default;
    ~Subscription() { cancel(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the listener. Once this returns, it is not called again (unless
    // cancel runs inside that very listener, which may finish its call). Safe
    // to call twice, and after the service is gone.
    void cancel();

   private:
    friend class FileWatcherService;
    Subscription(std::weak_ptr<Channel> channel, std::uint64_t id) : channel_(std::move(channel)), id_(id) {}
    std::weak_ptr<Channel> channel_;
    std::uint64_t id_ = 0;
  };

  FileWatcherService();
  // Disposes the service.
  ~FileWatcherService();
  FileWatcherService(const FileWatcherService&) = delete;
  FileWatcherService& operator=(const FileWatcherService&) = delete;

  // Stops any current watch, then watches `directory` and everything below it.
  // A path that is not an existing directory leaves the service idle without
  // an error. When the platform's limits leave part of the folder (or all of
  // it) unwatched, the watch goes on with what it has and limitation() says
  // why. Fails with std::system_error when the platform refuses to start a
  // watcher for any other reason (the service is then idle), and with
  // StateError after dispose.
  void watch(const std::filesystem::path& directory);

  // Registers a listener: `onSignal` for every signal emitted from now on,
  // `onDone` (optional) once when the service is disposed. After dispose,
  // `onDone` is called at once and the subscription is inert.
  [[nodiscard]] Subscription subscribe(std::function<void()> onSignal, std::function<void()> onDone = {});

  // Ends the current watch, waiting until its thread has stopped; no signal of
  // it arrives afterwards. Does nothing when idle.
  void stop();

  // stop(), then ends the stream: every listener's `onDone` is called and the
  // listeners are released. Later calls do nothing.
  void dispose();

  // True while a directory is being watched.
  bool isWatching() const;

  // Why the current watch misses part of its folder, as a sentence for the
  // user naming the platform's limit (DirectoryWatcher), or empty while every
  // directory below it is watched, and while idle. Set during watch(), or
  // later when a directory created since cannot be watched; a later one is
  // followed by a signal. Cleared by watch, stop and dispose.
  std::string limitation() const;

 private:
  void setLimitation(std::string reason);

  std::shared_ptr<Channel> channel_;
  mutable std::mutex mutex_;  // guards watcher_ and disposed_
  std::unique_ptr<DirectoryWatcher> watcher_;
  bool disposed_ = false;
  // Its own lock, never held while waiting for the watcher's thread, so that
  // listeners may read it.
  mutable std::mutex limitationMutex_;
  std::string limitation_;
};

}  // namespace kivo
