// Linux back end of DirectoryWatcher: one inotify instance with a watch per
// directory, read by a thread that polls it together with an eventfd used to
// wake the thread for shutdown.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/filesystem/directory_watcher.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

class InotifyWatcher final : public DirectoryWatcher {
 public:
  InotifyWatcher(const fs::path& root, std::function<void()> onEvent)
      : root_(root), onEvent_(std::move(onEvent)) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) throw std::system_error(errno, std::generic_category(), "cannot start directory watcher");
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) {
      const int error = errno;
      ::close(inotify_);
      throw std::system_error(error, std::generic_category(), "cannot start directory watcher");
    }
    addTree("", /*announce=*/false);
    thread_ = std::thread([this] { run(); });
  }

  ~InotifyWatcher() override {
    const std::uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(wake_);
    ::close(inotify_);
  }

 private:
  void run() {
    pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      if (fds[1].revents & (POLLERR | POLLNVAL)) return;
      if (fds[1].revents & POLLIN) drain();
    }
  }

  void drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
      if (n <= 0) return;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        handle(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      // Events were lost: report once and pick up directories we missed.
      onEvent_();
      addTree("", /*announce=*/false);
      return;
    }
    if (event.mask & IN_IGNORED) {
      watches_.erase(event.wd);
      return;
    }
    const auto watched = watches_.find(event.wd);
    if (watched == watches_.end()) return;  // a watch already dropped
    const std::string directory = watched->second;
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      // A subdirectory's removal was already reported by its parent.
      if (directory.empty()) onEvent_();
      return;
    }
    onEvent_();
    if (!(event.mask & IN_ISDIR) || event.len == 0) return;
    const std::string child = join(directory, event.name);
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) addTree(child, /*announce=*/true);
    if (event.mask & IN_MOVED_FROM) dropTree(child);
  }

  static std::string join(const std::string& directory, const char* name) {
    return directory.empty() ? std::string(name) : directory + "/" + name;
  }

  // Watches the directory `relative` and every directory below it. The watch
  // is added before listing, so nothing created meanwhile goes unnoticed; with
  // `announce`, everything found inside is reported, since it appeared before
  // anyone watched.
  void addTree(const std::string& relative, bool announce) {
    const fs::path path = relative.empty() ? root_ : root_ / relative;
    const int wd = ::inotify_add_watch(inotify_, path.c_str(), kMask);
    if (wd < 0) return;  // gone already, or not watchable: ignored
    watches_[wd] = relative;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (announce) onEvent_();
      bool isDirectory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat info {};
        isDirectory = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
      }
      if (isDirectory) addTree(join(relative, entry->d_name), announce);
    }
    ::closedir(dir);
  }

  // Stops watching the directory `relative` and everything below it.
  void dropTree(const std::string& relative) {
    const std::string prefix = relative + "/";
    for (auto it = watches_.begin(); it != watches_.end();) {
      if (it->second == relative || it->second.starts_with(prefix)) {
        ::inotify_rm_watch(inotify_, it->first);
        it = watches_.erase(it);
      } else {
        ++it;
      }
    }
  }

  const fs::path root_;
  const std::function<void()> onEvent_;
  int inotify_ = -1;
  int wake_ = -1;
  std::unordered_map<int, std::string> watches_;  // watch descriptor -> relative directory; watcher thread only
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::start(const fs::path& root, std::function<void()> onEvent) {
  return std::make_unique<InotifyWatcher>(root, std::move(onEvent));
}

}  // namespace kivo
