#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/file_handle.h"

namespace kivo {

// Open handles of the directories below one root, reached without following
// a symbolic link anywhere below the root and kept for reuse, so that a job
// working through files directory by directory resolves each directory once
// rather than once per file. The root itself may be reached through links.
//
// Handles are shared: a job may hand one to a worker thread and keep using
// the object meanwhile. The object itself is not thread-safe.
class DirectoryHandles {
 public:
  using Handle = std::shared_ptr<const UniqueFd>;

  // With `create`, directories missing on the way are made (mode 0777 less
  // the umask), the root included.
  DirectoryHandles(std::filesystem::path root, bool create);
  // The same below a root already open as `rootHandle` (null: the root is
  // not there), so that several objects, one per thread, share its handle.
  DirectoryHandles(std::filesystem::path root, Handle rootHandle, bool create);

  // The directory `relativeDir` below the root ("" for the root itself, else
  // names joined by "/"). Without `create`, nullptr when it is not there as a
  // real directory (missing, a file, or a symbolic link on the way). Fails
  // with std::filesystem::filesystem_error on any other error, and with
  // `create` also when a file or a link is in the way.
  Handle open(std::string_view relativeDir);

  const std::filesystem::path& root() const { return root_; }

 private:
  static constexpr std::size_t kKept = 16;

  // The handle remembered for `relativeDir` (null: known not to be there).
  std::optional<Handle> recall(std::string_view relativeDir);
  void remember(std::string_view relativeDir, Handle handle);
  Handle openRoot();
  Handle openChild(const UniqueFd& parent, std::string_view relativeDir, const std::string& name);

  std::filesystem::path root_;
  bool create_;
  std::vector<std::pair<std::string, Handle>> recent_;  // most recently used last
};

// Splits a relative path into its directory ("" at the top) and its name.
std::pair<std::string_view, std::string> splitParent(std::string_view relative);

}  // namespace kivo
