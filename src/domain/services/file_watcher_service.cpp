/*
 * Passes file-system events from a DirectoryWatcher to subscribed listeners. The watcher's
 * callback holds the shared Channel and calls emit, while each Subscription holds it weakly and
 * can therefore outlive the service. One mutex guards the watcher and the disposed flag, another
 * the limitation text, and the channel has its own for the listeners.
 */
#include "domain/services/file_watcher_service.h"

#include <map>
#include <utility>
#include <system_error>
#include <vector>

#include "core/filesystem/directory_watcher.h"
#include "core/support/errors.h"

namespace fs = std::filesystem;

namespace kivo {

// The broadcast channel. One recursive mutex guards the listeners and is held
// while they run, so cancel() waits for a running delivery, while a listener
// may still subscribe or cancel from inside its own call.
struct FileWatcherService::Channel {
  struct Listener {
    std::function<void()> onSignal;
    std::function<void()> onDone;
  };

  std::recursive_mutex mutex;
  std::map<std::uint64_t, Listener> listeners;
  // Starts at 1, so the id 0 of an empty Subscription matches no listener. Rising ids also make
  // the map deliver in order of subscription.
  std::uint64_t nextId = 1;
  bool closed = false;

  void emit() {
    std::lock_guard lock(mutex);
    // Iterating over a copy of the ids lets listeners change the map during delivery. With 1, 2
    // and 3 registered, if 1 cancels 2, the lookup of 2 fails and 3 still runs; one added
    // meanwhile waits for the next signal.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, listener] : listeners) ids.push_back(id);
    for (const std::uint64_t id : ids) {
      const auto it = listeners.find(id);  // cancelled by an earlier listener?
      if (it == listeners.end()) continue;
      // Copied because a listener that cancels itself erases the map entry holding the function
      // being run.
      const std::function<void()> onSignal = it->second.onSignal;
      try {
        onSignal();
      } catch (...) {
      }
    }
  }

  void close() {
    std::lock_guard lock(mutex);
    closed = true;
    std::map<std::uint64_t, Listener> done;
    // Emptying the map first means an onDone that cancels a subscription does not disturb the loop
    // below.
    done.swap(listeners);
    for (auto& [id, listener] : done) {
      if (!listener.onDone) continue;
      try {
        listener.onDone();
      } catch (...) {
      }
    }
  }
};

FileWatcherService::Subscription::Subscription(Subscription&& other) noexcept
    : channel_(std::move(other.channel_)), id_(std::exchange(other.id_, 0)) {}

FileWatcherService::Subscription& FileWatcherService::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // Without this the old listener would stay registered with no handle left to remove it.
    cancel();
    channel_ = std::move(other.channel_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void FileWatcherService::Subscription::cancel() {
  if (const std::shared_ptr<Channel> channel = channel_.lock()) {
    std::lock_guard lock(channel->mutex);
    channel->listeners.erase(id_);
  }
  channel_.reset();
}

FileWatcherService::FileWatcherService() : channel_(std::make_shared<Channel>()) {}

FileWatcherService::~FileWatcherService() { dispose(); }

void FileWatcherService::watch(const fs::path& directory) {
  std::lock_guard lock(mutex_);
  if (disposed_) throw StateError("The file watcher has been disposed.");
  // The old watcher must end before the text is cleared, or its last report could overwrite the
  // empty value.
  watcher_.reset();
  setLimitation({});
  std::error_code error;
  if (!fs::is_directory(directory, error)) return;
  // The watcher ends before this object does, so it may report to it.
  watcher_ = DirectoryWatcher::start(
      directory, [channel = channel_] { channel->emit(); },
      [this](const std::string& reason) { setLimitation(reason); });
}

FileWatcherService::Subscription FileWatcherService::subscribe(std::function<void()> onSignal,
                                                               std::function<void()> onDone) {
  // Held over both the check and the insertion, so close() cannot slip in between and leave a
  // listener without its onDone.
  std::lock_guard lock(channel_->mutex);
  if (channel_->closed) {
    if (onDone) onDone();
    return {};
  }
  const std::uint64_t id = channel_->nextId++;
  channel_->listeners.emplace(id, Channel::Listener{std::move(onSignal), std::move(onDone)});
  return Subscription(channel_, id);
}

void FileWatcherService::stop() {
  std::lock_guard lock(mutex_);
  watcher_.reset();
  setLimitation({});
}

void FileWatcherService::dispose() {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return;
    disposed_ = true;
    watcher_.reset();
    setLimitation({});
  }
  // Called after mutex_ is released, since an onDone may call isWatching() or stop(), which lock
  // that non-recursive mutex.
  channel_->close();
}

bool FileWatcherService::isWatching() const {
  std::lock_guard lock(mutex_);
  return watcher_ != nullptr;
}

std::string FileWatcherService::limitation() const {
  std::lock_guard lock(limitationMutex_);
  return limitation_;
}

void FileWatcherService::setLimitation(std::string reason) {
  std::lock_guard lock(limitationMutex_);
  limitation_ = std::move(reason);
}

}  // namespace kivo
