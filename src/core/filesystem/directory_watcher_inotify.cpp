// Linux back end of DirectoryWatcher: one inotify instance with a watch per
// directory, read by a thread that polls it together with an eventfd used to
// wake the thread for shutdown.
//
// Directories below the root are reached by handle, never by path, so neither
// the length of a path nor the depth of the tree matters: each is opened
// relative to its parent without following links, and its watch is placed
// through /proc/self/fd on exactly the directory that was opened and is then
// listed.
// The watches form a tree of names (parent watch, name), not a table of
// paths, so memory grows with the number of directories, not with the square
// of the depth. Trees are walked with an explicit stack that keeps at most
// kOpenLevels directories open; a level closed meanwhile is reopened through
// ".." of the level below it when the walk comes back to it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/filesystem/directory_watcher.h"
#include "core/filesystem/posix_file.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// No IN_DONT_FOLLOW: watches are added through the /proc/self/fd link of a
// directory opened without following links, and that link must be followed.
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kNoParent = -1;  // the parent of the root's watch
constexpr std::size_t kOpenLevels = 32;

std::atomic<std::size_t> watchLimitForTesting{0};

// The platform refused for lack of a resource, rather than because the
// directory is gone or unreadable.
bool isLimit(int error) { return error == ENOSPC || error == EMFILE || error == ENFILE || error == ENOMEM; }

// The sentence for the user naming the limit behind `error` (isLimit).
std::string limitReason(int error) {
  switch (error) {
    case ENOSPC:
      return "the system's limit on watched folders was reached (fs.inotify.max_user_watches)";
    case ENOMEM:
      return "the system ran out of memory for watching folders";
    default:
      return "the limit on open files was reached";
  }
}

// Which directory a handle is open on.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const UniqueFd& fd) {
  struct stat info {};
  if (!fd.ok() || ::fstat(fd.get(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

class InotifyWatcher final : public DirectoryWatcher {
 public:
  InotifyWatcher(const fs::path& root, std::function<void()> onEvent, std::function<void(const std::string&)> onLimited)
      : root_(root), onEvent_(std::move(onEvent)), onLimited_(std::move(onLimited)),
        watchLimit_(watchLimitForTesting) {
    inotify_ = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_.ok()) {
      // inotify_init1 fails with EMFILE both for the process's open files and
      // for the user's inotify instances.
      refuseStart(errno, "the system's limit on folder watchers or open files was reached "
                         "(fs.inotify.max_user_instances)");
      return;
    }
    wake_ = UniqueFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake_.ok()) {
      const int error = errno;
      refuseStart(error, limitReason(error));
      return;
    }
    UniqueFd rootFd(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (const auto identity = identityOf(rootFd)) {
      rootIdentity_ = *identity;
      addTree(std::move(rootFd), kNoParent, "", /*announce=*/false);
    } else {
      refuse(errno);  // a root gone already leaves nothing to watch
    }
    started_ = true;
    thread_ = std::thread([this] { run(); });
  }

  ~InotifyWatcher() override {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }

 private:
  // A watched directory: its place in the tree and its watched
  // subdirectories by name.
  struct Watch {
    int parent = kNoParent;
    std::string name;
    std::unordered_map<std::string, int> children;
  };

  // A directory of a walk: its watch, its handle (closed while the walk is
  // far below it), its identity, and the subdirectories still to visit.
  struct Level {
    int wd;
    UniqueFd fd;
    Identity identity;
    std::vector<std::string> pending;
  };

  void run() {
    pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {inotify_.get(), POLLIN, 0}};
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
      const ssize_t n = ::read(inotify_.get(), buffer, sizeof buffer);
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
      addTree(openRoot(), kNoParent, "", /*announce=*/false);
      return;
    }
    if (event.mask & IN_IGNORED) {
      forget(event.wd);
      return;
    }
    const auto watched = watches_.find(event.wd);
    if (watched == watches_.end()) return;  // a watch already dropped
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      // A subdirectory's removal was already reported by its parent.
      if (watched->second.parent == kNoParent) onEvent_();
      return;
    }
    onEvent_();
    if (!(event.mask & IN_ISDIR) || event.len == 0) return;
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) addChild(event.wd, event.name);
    if (event.mask & IN_MOVED_FROM) dropChild(event.wd, event.name);
  }

  // The platform refused to start the watcher with `error`: for lack of
  // resources the watcher is limited with `reason` (and watches nothing),
  // for anything else start() fails.
  void refuseStart(int error, const std::string& reason) {
    if (!isLimit(error)) throw std::system_error(error, std::generic_category(), "cannot start directory watcher");
    limit(reason);
  }

  // Makes the watcher limited when `error` is a lack of resources; other
  // errors are ignored. True when it was one.
  bool refuse(int error) {
    if (!isLimit(error)) return false;
    limit(limitReason(error));
    return true;
  }

  void limit(const std::string& reason) {
    if (limited_) return;
    limited_ = true;
    if (onLimited_) onLimited_(reason);
    if (started_) onEvent_();  // so that listeners look again
  }

  // The directory `name` that appeared in the watched directory `parent`.
  void addChild(int parent, const char* name) {
    const UniqueFd parentFd = openWatched(parent);
    UniqueFd fd(parentFd.ok() ? ::openat(parentFd.get(), name, kDirectoryFlags) : -1);
    if (!fd.ok()) {
      refuse(errno);
      return;
    }
    addTree(std::move(fd), parent, name, /*announce=*/true);
  }

  // Watches the directory open as `fd`, named `name` in the watched directory
  // `parent`, and every directory below it. Each watch is added before its
  // directory is listed, so nothing created meanwhile goes unnoticed; with
  // `announce`, everything found is reported, since it appeared before anyone
  // watched. A refusal for lack of resources ends the walk.
  void addTree(UniqueFd fd, int parent, const std::string& name, bool announce) {
    std::vector<Level> stack;
    std::unordered_set<int> seen;  // a directory mounted below itself is entered once
    std::size_t firstOpen = 0;     // the levels below this index are closed
    if (!enter(std::move(fd), parent, name, announce, stack, seen)) return;
    while (!stack.empty()) {
      Level& top = stack.back();
      if (top.pending.empty()) {
        leave(stack, firstOpen);
        continue;
      }
      const std::string child = std::move(top.pending.back());
      top.pending.pop_back();
      const int wd = top.wd;
      UniqueFd childFd(::openat(top.fd.get(), child.c_str(), kDirectoryFlags));
      if (!childFd.ok()) {
        if (refuse(errno)) return;
        continue;  // gone, or not a directory any more
      }
      if (!enter(std::move(childFd), wd, child, announce, stack, seen)) return;
      if (stack.size() - firstOpen > kOpenLevels) stack[firstOpen++].fd = UniqueFd();
    }
  }

  // Watches and lists the directory open as `fd` and pushes it onto `stack`
  // with its subdirectories, unless it is gone or was seen before. False when
  // the platform refused for lack of resources.
  bool enter(UniqueFd fd, int parent, const std::string& name, bool announce, std::vector<Level>& stack,
             std::unordered_set<int>& seen) {
    const int wd = addWatch(fd.get());
    if (wd < 0) return !refuse(errno);
    if (!seen.insert(wd).second) return true;
    record(wd, parent, name);
    const auto identity = identityOf(fd);
    if (!identity) return true;
    Level level{wd, std::move(fd), *identity, {}};
    if (!list(level, announce)) return false;
    stack.push_back(std::move(level));
    return true;
  }

  // Adds (or renews) the watch on the directory open as `fd`. Returns the
  // watch descriptor, or -1 with errno set.
  int addWatch(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const int wd = ::inotify_add_watch(inotify_.get(), link.c_str(), kMask);
    if (wd >= 0 && watchLimit_ != 0 && !watches_.contains(wd) && watches_.size() >= watchLimit_) {
      ::inotify_rm_watch(inotify_.get(), wd);
      errno = ENOSPC;
      return -1;
    }
    return wd;
  }

  // Collects the subdirectories of `level` into its pending list (and reports
  // every entry with `announce`). A directory that cannot be listed to the
  // end is kept with what was read. False when the platform refused for lack
  // of resources.
  bool list(Level& level, bool announce) {
    const int copy = ::fcntl(level.fd.get(), F_DUPFD_CLOEXEC, 0);  // the stream's own; the level keeps its handle
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
      const int error = errno;
      if (copy >= 0) ::close(copy);
      return !refuse(error);
    }
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (announce) onEvent_();
      bool isDirectory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat info {};
        isDirectory = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
      }
      if (isDirectory) level.pending.emplace_back(name);
    }
    ::closedir(dir);
    return true;
  }

  // Pops the deepest level. When the level above it was closed, reopens it
  // through "..", or else by its names from the root, and checks that it is
  // still the directory that was listed; one that moved meanwhile is left
  // (its new place is walked when its move is handled).
  void leave(std::vector<Level>& stack, std::size_t& firstOpen) {
    const UniqueFd below = std::move(stack.back().fd);
    stack.pop_back();
    if (stack.empty() || stack.back().fd.ok()) return;
    Level& level = stack.back();
    firstOpen = stack.size() - 1;
    if (below.ok()) level.fd = UniqueFd(::openat(below.get(), "..", kDirectoryFlags));
    if (!isSame(level)) level.fd = openWatched(level.wd);
    if (!isSame(level)) {
      level.fd = UniqueFd();
      level.pending.clear();
    }
  }

  static bool isSame(const Level& level) { return identityOf(level.fd) == level.identity; }

  // Opens the root by its path. Not ok, with errno set, when that fails or
  // the path no longer names the directory watched at the start.
  UniqueFd openRoot() const {
    UniqueFd fd(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.ok() && identityOf(fd) != rootIdentity_) {
      errno = ENOENT;
      return UniqueFd();
    }
    return fd;
  }

  // Opens the watched directory `wd` by its names from the root, without
  // following links. Not ok, with errno set, when that fails.
  UniqueFd openWatched(int wd) {
    std::vector<const std::string*> names;
    for (int at = wd;;) {
      const auto it = watches_.find(at);
      if (it == watches_.end() || names.size() > watches_.size()) {
        errno = ENOENT;  // cut off from the root
        return UniqueFd();
      }
      if (it->second.parent == kNoParent) break;
      names.push_back(&it->second.name);
      at = it->second.parent;
    }
    UniqueFd fd = openRoot();
    for (auto name = names.rbegin(); name != names.rend() && fd.ok(); ++name) {
      fd = UniqueFd(::openat(fd.get(), (*name)->c_str(), kDirectoryFlags));
    }
    return fd;
  }

  // Notes that `wd` is the directory `name` of `parent`; a watch seen before
  // (a rescan after lost events) may have moved since.
  void record(int wd, int parent, const std::string& name) {
    const auto [it, added] = watches_.try_emplace(wd);
    Watch& watch = it->second;
    if (!added) detach(wd, watch);
    watch.parent = parent;
    watch.name = name;
    if (const auto above = watches_.find(parent); above != watches_.end()) above->second.children[name] = wd;
  }

  // Removes `wd` from its parent's children.
  void detach(int wd, const Watch& watch) {
    const auto above = watches_.find(watch.parent);
    if (above == watches_.end()) return;
    const auto entry = above->second.children.find(watch.name);
    if (entry != above->second.children.end() && entry->second == wd) above->second.children.erase(entry);
  }

  // The platform dropped the watch `wd` (its directory is gone).
  void forget(int wd) {
    const auto it = watches_.find(wd);
    if (it == watches_.end()) return;
    detach(wd, it->second);
    watches_.erase(it);
  }

  // Stops watching the subdirectory `name` of `parent` and everything below it.
  void dropChild(int parent, const std::string& name) {
    const auto above = watches_.find(parent);
    if (above == watches_.end()) return;
    const auto entry = above->second.children.find(name);
    if (entry == above->second.children.end()) return;
    std::vector<int> pending{entry->second};
    above->second.children.erase(entry);
    while (!pending.empty()) {
      const int wd = pending.back();
      pending.pop_back();
      const auto it = watches_.find(wd);
      if (it == watches_.end()) continue;
      for (const auto& [childName, child] : it->second.children) pending.push_back(child);
      ::inotify_rm_watch(inotify_.get(), wd);
      watches_.erase(it);
    }
  }

  // The root is opened by path when needed rather than kept open, so that
  // watching a folder never keeps its drive from being unmounted.
  const fs::path root_;
  const std::function<void()> onEvent_;
  const std::function<void(const std::string&)> onLimited_;
  const std::size_t watchLimit_;  // 0: only the platform's
  UniqueFd inotify_;
  UniqueFd wake_;
  Identity rootIdentity_;
  // The rest belongs to the constructor, then to the watcher's thread.
  std::unordered_map<int, Watch> watches_;  // by watch descriptor
  bool started_ = false;
  bool limited_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::start(const fs::path& root, std::function<void()> onEvent,
                                                          std::function<void(const std::string&)> onLimited) {
  return std::make_unique<InotifyWatcher>(root, std::move(onEvent), std::move(onLimited));
}

void DirectoryWatcher::setWatchLimitForTesting(std::size_t count) { watchLimitForTesting = count; }

}  // namespace kivo
