/*
 * Flushes files, directories and whole file systems, and builds renames, tree publishing and
 * folder creation on those flushes. The path-based flushes open a descriptor for one call and turn
 * a failure into an exception. Publishing flushes the staging tree's file system before it
 * renames, so a failed flush leaves the target name untouched.
 */
#include "core/filesystem/durability.h"

#include <cerrno>
#include <vector>

#include "core/platform/directory_entries.h"
#include "core/platform/file_sync.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

UniqueFd openExistingDirectory(const fs::path& dir) {
  UniqueFd fd = openDirectory(dir);
  if (!fd.ok()) throwErrno("cannot open directory", dir);
  return fd;
}

}  // namespace

void syncDirectory(NativeFile fd, const fs::path& dir) {
  // EINVAL: the file system cannot sync a directory (it keeps no separate
  // directory metadata to flush); nothing more can be done there.
  if (!syncDirectoryEntries(fd) && errno != EINVAL) throwErrno("cannot flush directory", dir);
}

// The temporary descriptor lives until the end of the full expression, so it stays open throughout
// the nested call.
void syncDirectory(const fs::path& dir) { syncDirectory(openExistingDirectory(dir).get(), dir); }

void syncFile(const fs::path& file) {
  const UniqueFd fd = openFile(file, kOpenToSync);
  if (!fd.ok()) throwErrno("cannot open file", file);
  if (!syncFileContents(fd.get())) throwErrno("cannot flush file", file);
}

void syncFileSystemOf(const fs::path& path) {
  const UniqueFd fd = openExistingDirectory(path);
  if (!syncWholeFileSystem(fd.get())) throwErrno("cannot flush file system", path);
}

std::future<void> startSyncingFileSystemOf(const fs::path& path) {
  // The lambda holds its own copy of the path, since the caller's may be gone before the thread
  // uses it.
  return std::async(std::launch::async, [path] { syncFileSystemOf(path); });
}

void renameReplacing(const fs::path& from, const fs::path& to) {
  if (!renamePath(from, to)) throw fs::filesystem_error("cannot rename", from, to, fileErrorCode(errno));
}

void renameDurably(const fs::path& from, const fs::path& to) {
  renameReplacing(from, to);
  syncDirectory(to.parent_path());
  if (from.parent_path() != to.parent_path()) syncDirectory(from.parent_path());
}

void publishTree(const fs::path& staging, const fs::path& target) {
  syncFileSystemOf(staging);
  renameDurably(staging, target);
}

void createDirectoriesDurably(const fs::path& dir) {
  std::vector<fs::path> created;
  // With only /a present, /a/b/c collects /a/b/c, then /a/b; the reverse walk below syncs /a
  // before /a/b. A dangling symlink counts as present, because symlink_status does not follow it.
  for (fs::path missing = dir; !missing.empty() && !fs::exists(fs::symlink_status(missing));
       missing = missing.parent_path()) {
    created.push_back(missing);
    // A root is its own parent, so the walk would otherwise never end.
    if (missing == missing.parent_path()) break;
  }
  if (created.empty()) return;
  fs::create_directories(dir);
  for (auto it = created.rbegin(); it != created.rend(); ++it) syncDirectory(it->parent_path());
}

}  // namespace kivo
