/*
 * Opens directories one name at a time from the nearest remembered ancestor and keeps the last
 * kKept results, absent ones included. open() asks recall() for ever shorter prefixes, then goes
 * down through openChild(), storing each step with remember(). A null handle means the directory
 * is known to be absent, and it ends the descent.
 */
#include "core/filesystem/directory_handles.h"

#include <algorithm>
#include <cerrno>

#include "core/platform/directory_entries.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Not there as a real directory: missing, a file, or a link.
bool isAbsent(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

}  // namespace

DirectoryHandles::DirectoryHandles(fs::path root, bool create) : root_(std::move(root)), create_(create) {}

DirectoryHandles::DirectoryHandles(fs::path root, Handle rootHandle, bool create)
    : root_(std::move(root)), create_(create) {
  // Seeds the list so that open() starts from this handle; if later entries push it out, the root
  // is opened by its path.
  remember("", std::move(rootHandle));
}

DirectoryHandles::Handle DirectoryHandles::open(std::string_view relativeDir) {
  // Up to the nearest directory known (the root at the latest), then down one
  // name at a time, remembering each directory on the way: no recursion, so
  // that a path of any depth (it may come from a record) is safe.
  std::string_view reached = relativeDir;
  std::optional<Handle> known = recall(reached);
  while (!known && !reached.empty()) {
    const std::size_t slash = reached.rfind('/');
    reached = reached.substr(0, slash == std::string_view::npos ? 0 : slash);
    known = recall(reached);
  }
  // The loop ends without a result only at the empty path, so `reached` names the root here.
  if (!known) {
    known = openRoot();
    remember(reached, *known);
  }
  Handle handle = std::move(*known);
  while (handle && reached.size() < relativeDir.size()) {
    // For "a/b" with "a" reached, start is 2 and end 3, so the child is "b" and `reached` becomes
    // "a/b".
    const std::size_t start = reached.empty() ? 0 : reached.size() + 1;
    const std::size_t end = std::min(relativeDir.find('/', start), relativeDir.size());
    reached = relativeDir.substr(0, end);
    handle = openChild(*handle, reached, std::string(relativeDir.substr(start, end - start)));
    remember(reached, handle);
  }
  if (reached.size() < relativeDir.size()) remember(relativeDir, nullptr);  // below a directory that is not there
  return handle;
}

// nullopt means nothing is remembered, while a contained null means known to be absent. A hit
// moves to the back: a, b, c becomes b, c, a.
std::optional<DirectoryHandles::Handle> DirectoryHandles::recall(std::string_view relativeDir) {
  const auto it = std::find_if(recent_.begin(), recent_.end(), [&](const auto& kept) { return kept.first == relativeDir; });
  if (it == recent_.end()) return std::nullopt;
  std::rotate(it, it + 1, recent_.end());
  return recent_.back().second;
}

// Does not look for duplicates: open() passes only paths that recall() has just missed. Dropping
// the oldest entry closes its directory only if nobody else shares the handle.
void DirectoryHandles::remember(std::string_view relativeDir, Handle handle) {
  if (recent_.size() == kKept) recent_.erase(recent_.begin());
  recent_.emplace_back(std::string(relativeDir), std::move(handle));
}

DirectoryHandles::Handle DirectoryHandles::openRoot() {
  if (create_) fs::create_directories(root_);
  UniqueFd fd = openDirectory(root_);
  if (!fd.ok()) {
    if (!create_ && isAbsent(errno)) return nullptr;
    throwErrno("cannot open directory", root_);
  }
  return std::make_shared<const UniqueFd>(std::move(fd));
}

DirectoryHandles::Handle DirectoryHandles::openChild(const UniqueFd& parent, std::string_view relativeDir,
                                                     const std::string& name) {
  UniqueFd fd = openDirectoryAt(parent, name.c_str());
  if (!fd.ok() && errno == ENOENT && create_) {
    // EEXIST means someone else made the name in the meantime; the second open then decides
    // whether it is a real directory.
    if (!makeDirectoryAt(parent, name.c_str()) && errno != EEXIST) {
      throwErrno("cannot create directory", root_ / pathFromText(relativeDir));
    }
    fd = openDirectoryAt(parent, name.c_str());
  }
  if (!fd.ok()) {
    if (!create_ && isAbsent(errno)) return nullptr;
    throwErrno("cannot open directory", root_ / pathFromText(relativeDir));
  }
  return std::make_shared<const UniqueFd>(std::move(fd));
}

// "a/b/c.txt" gives "a/b" and "c.txt". The directory is a view into the caller's text and must not
// outlive it; the name is a copy.
std::pair<std::string_view, std::string> splitParent(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), std::string(relative)};
  return {relative.substr(0, slash), std::string(relative.substr(slash + 1))};
}

}  // namespace kivo
