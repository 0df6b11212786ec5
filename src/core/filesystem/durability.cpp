#include "core/filesystem/durability.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/filesystem/posix_file.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

UniqueFd openDirectory(const fs::path& dir) {
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) throwErrno("cannot open directory", dir);
  return fd;
}

}  // namespace

void syncDirectory(int fd, const fs::path& dir) {
  // EINVAL: the file system cannot sync a directory (it keeps no separate
  // directory metadata to flush); nothing more can be done there.
  if (::fsync(fd) != 0 && errno != EINVAL) throwErrno("cannot flush directory", dir);
}

void syncDirectory(const fs::path& dir) { syncDirectory(openDirectory(dir).get(), dir); }

void syncFile(const fs::path& file) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) throwErrno("cannot open file", file);
  if (::fsync(fd.get()) != 0) throwErrno("cannot flush file", file);
}

void syncFileSystemOf(const fs::path& path) {
  const UniqueFd fd = openDirectory(path);
  // Since Linux 5.8 syncfs reports a write-back error of the file system
  // that no one else has seen; before, it always succeeds.
  if (::syncfs(fd.get()) != 0) throwErrno("cannot flush file system", path);
}

std::future<void> startSyncingFileSystemOf(const fs::path& path) {
  return std::async(std::launch::async, [path] { syncFileSystemOf(path); });
}

void renameDurably(const fs::path& from, const fs::path& to) {
  fs::rename(from, to);
  syncDirectory(to.parent_path());
  if (from.parent_path() != to.parent_path()) syncDirectory(from.parent_path());
}

void publishTree(const fs::path& staging, const fs::path& target) {
  syncFileSystemOf(staging);
  renameDurably(staging, target);
}

void createDirectoriesDurably(const fs::path& dir) {
  std::vector<fs::path> created;
  for (fs::path missing = dir; !missing.empty() && !fs::exists(fs::symlink_status(missing));
       missing = missing.parent_path()) {
    created.push_back(missing);
    if (missing == missing.parent_path()) break;
  }
  if (created.empty()) return;
  fs::create_directories(dir);
  for (auto it = created.rbegin(); it != created.rend(); ++it) syncDirectory(it->parent_path());
}

}  // namespace kivo
