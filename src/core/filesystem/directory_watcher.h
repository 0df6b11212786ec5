#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kivo {

// A recursive watch on one directory: every directory below the root is
// watched, directories created or moved in later are added as they appear
// (anything already inside them is reported as found), and directories removed
// or moved out are dropped. Symbolic links are not followed. Trees of any
// depth are watched, with a bounded number of directories open at a time.
//
// `onEvent` is called once per file-system event below the root (a file or
// directory added, modified, removed or moved; an overflow of the platform's
// event queue counts as one event), from the watcher's own thread, one call at
// a time.
//
// Limits: when the platform refuses a watch for lack of a resource (its limit
// on watched directories or on watchers, open files, memory), the directory
// refused and whatever the walk had still to visit stay unwatched, and the
// watcher is limited: `onLimited` is called once with a sentence for the user
// naming the limit, such as "the system's limit on watched folders was reached
// (fs.inotify.max_user_watches)". When this happens while start() walks the
// tree, the call is made on the thread calling start(), before it returns;
// later (a directory created after the start) it is made on the watcher's
// thread, one call at a time with `onEvent`, and followed by one `onEvent`
// call. A watcher stays limited; later refusals are not reported again.
// Other errors (a directory that vanished or cannot be read, the root
// removed) are ignored: the affected part is simply no longer reported.
//
// Destroying the watcher stops it and waits for its thread to end; after the
// destructor returns, neither callback is called again. Do not destroy it
// from inside a callback.
class DirectoryWatcher {
 public:
  virtual ~DirectoryWatcher() = default;
  DirectoryWatcher(const DirectoryWatcher&) = delete;
  DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

  // Starts watching `root`, which must be a directory (a symbolic link to one
  // is followed). Every directory that exists when this returns is watched,
  // unless `onLimited` was called meanwhile. When the platform has no watcher
  // left to give (its limit on watchers or open files), the watcher returned
  // watches nothing and has reported that through `onLimited` (which may be
  // empty). Fails with std::system_error when the platform refuses to start a
  // watcher for any other reason.
  static std::unique_ptr<DirectoryWatcher> start(const std::filesystem::path& root, std::function<void()> onEvent,
                                                 std::function<void(const std::string& reason)> onLimited);

  // Test seam: watchers started from now on act as if the platform refused
  // every watch beyond the first `count` of each watcher, as it does when its
  // limit on watched directories is reached; 0 (the default) leaves only the
  // platform's own limits. Lets tests reach the limited state without changing
  // system settings. Thread-safe.
  static void setWatchLimitForTesting(std::size_t count);

 protected:
  DirectoryWatcher() = default;
};

}  // namespace kivo
