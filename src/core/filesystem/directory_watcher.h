#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace kivo {

// A recursive watch on one directory: every directory below the root is
// watched, directories created or moved in later are added as they appear
// (anything already inside them is reported as found), and directories removed
// or moved out are dropped. Symbolic links are not followed.
//
// `onEvent` is called once per file-system event below the root (a file or
// directory added, modified, removed or moved; an overflow of the platform's
// event queue counts as one event), from the watcher's own thread, one call at
// a time. Errors after the start (a directory that cannot be watched, the root
// removed) are ignored: the affected part is simply no longer reported.
//
// Destroying the watcher stops it and waits for its thread to end; after the
// destructor returns, `onEvent` is not called again. Do not destroy it from
// inside `onEvent`.
class DirectoryWatcher {
 public:
  virtual ~DirectoryWatcher() = default;
  DirectoryWatcher(const DirectoryWatcher&) = delete;
  DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

  // Starts watching `root`, which must be a directory. Every directory that
  // exists when this returns is watched. Fails with std::system_error when the
  // platform refuses to start a watcher at all.
  static std::unique_ptr<DirectoryWatcher> start(const std::filesystem::path& root, std::function<void()> onEvent);

 protected:
  DirectoryWatcher() = default;
};

}  // namespace kivo
