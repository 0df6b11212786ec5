#include "core/filesystem/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/filesystem/posix_file.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirStream = std::unique_ptr<DIR, CloseDir>;

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

// A directory on the way down from the top, being emptied.
struct Level {
  std::string name;  // in its parent; "" for the top
  Identity identity;
  std::vector<std::string> subdirectories{};  // listed and not yet removed
};

// Empties the directory at `top` depth first, holding a handle on the
// directory being emptied only: the way back up goes through "..", checked to
// be the directory that was come down from.
class TreeRemover {
 public:
  explicit TreeRemover(const fs::path& top) : top_(top) {}

  // Empties the top, open as `fd`. Returns the number of entries removed.
  std::uintmax_t run(int fd) {
    current_ = adopt(fd, "");
    levels_.push_back(Level{"", identityOf("")});
    list();
    while (!levels_.empty()) {
      Level& level = levels_.back();
      if (!level.subdirectories.empty()) {
        std::string name = std::move(level.subdirectories.back());
        level.subdirectories.pop_back();
        descend(std::move(name));
      } else if (levels_.size() > 1) {
        climb();
      } else {
        break;
      }
    }
    return removed_;
  }

  // False when the top was moved away or removed meanwhile: what is at its
  // path now is not the tree that was emptied.
  bool holdsTop() const { return !levels_.empty(); }

 private:
  int fd() const { return ::dirfd(current_.get()); }

  // Takes ownership of the directory open as `fd`, which is `name` in the
  // directory being emptied ("" for that one itself).
  DirStream adopt(int fd, std::string_view name) const {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      const int error = errno;
      ::close(fd);
      throwErrno("cannot list directory", pathOf(name), error);
    }
    return DirStream(dir);
  }

  // Of the directory open as current_, which is `name` as in adopt().
  Identity identityOf(std::string_view name) const {
    struct stat info {};
    if (::fstat(fd(), &info) != 0) throwErrno("cannot read directory status", pathOf(name));
    return {info.st_dev, info.st_ino};
  }

  // The directory open as `fd`, when it is the one `level` was made from.
  std::optional<DirStream> openedAs(int fd, const Level& level) {
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || Identity{info.st_dev, info.st_ino} != level.identity) {
      ::close(fd);
      return std::nullopt;
    }
    return adopt(fd, "");
  }

  // `name` in the directory being emptied ("" for that directory itself), for
  // messages.
  fs::path pathOf(std::string_view name) const {
    fs::path path = top_;
    for (std::size_t i = 1; i < levels_.size(); ++i) path /= levels_[i].name;
    return name.empty() ? path : path / name;
  }

  // Unlinks every entry of the directory being emptied except its
  // subdirectories, which it keeps for later.
  void list() {
    Level& level = levels_.back();
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(current_.get());
      if (entry == nullptr) {
        // ENOENT: removed meanwhile by another remover, so nothing is left.
        if (errno != 0 && errno != ENOENT) throwErrno("cannot list directory", pathOf(""));
        return;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (entry->d_type == DT_DIR) {
        level.subdirectories.emplace_back(name);
      } else if (::unlinkat(fd(), entry->d_name, 0) == 0) {
        ++removed_;
      } else if (errno == EISDIR) {
        level.subdirectories.emplace_back(name);  // of a type the listing did not tell
      } else if (errno != ENOENT) {
        throwErrno("cannot remove", pathOf(name));
      }
    }
  }

  void descend(std::string name) {
    const int child = ::openat(fd(), name.c_str(), kDirectoryFlags);
    if (child < 0) {
      if (errno == ENOENT) return;
      if (errno != ENOTDIR && errno != ELOOP) throwErrno("cannot open directory", pathOf(name));
      // Replaced by a file or a link since it was listed.
      if (::unlinkat(fd(), name.c_str(), 0) == 0) {
        ++removed_;
      } else if (errno != ENOENT) {
        throwErrno("cannot remove", pathOf(name));
      }
      return;
    }
    current_ = adopt(child, name);
    const Identity identity = identityOf(name);
    levels_.push_back(Level{std::move(name), identity});
    list();
  }

  // The directory being emptied is empty: back to its parent, and remove it there.
  void climb() {
    std::optional<DirStream> parent = openedAs(::openat(fd(), "..", kDirectoryFlags), levels_[levels_.size() - 2]);
    if (!parent) {
      findAgain();
      return;
    }
    const std::string name = std::move(levels_.back().name);
    levels_.pop_back();
    current_ = std::move(*parent);
    if (::unlinkat(fd(), name.c_str(), AT_REMOVEDIR) == 0) {
      ++removed_;
    } else if (errno != ENOENT) {
      throwErrno("cannot remove", pathOf(name));
    }
  }

  // The directory being emptied is no longer below its parent (another
  // remover took it, or it was moved): goes down again from the top by the
  // names of the levels, as far as each is still the directory it was. The
  // levels not found again are no longer part of the tree and are dropped.
  void findAgain() {
    current_.reset();
    std::optional<DirStream> at = openedAs(::open(top_.c_str(), kDirectoryFlags), levels_.front());
    if (!at) {
      levels_.clear();
      return;
    }
    std::size_t reached = 0;
    while (reached + 2 < levels_.size()) {
      const Level& next = levels_[reached + 1];
      std::optional<DirStream> step = openedAs(::openat(::dirfd(at->get()), next.name.c_str(), kDirectoryFlags), next);
      if (!step) break;
      at = std::move(step);
      ++reached;
    }
    levels_.resize(reached + 1);
    current_ = std::move(*at);
  }

  const fs::path& top_;
  DirStream current_;          // the directory being emptied
  std::vector<Level> levels_;  // from the top down to the directory being emptied
  std::uintmax_t removed_ = 0;
};

// Removes the entry at `path` itself (AT_REMOVEDIR: an empty directory).
// Returns 1, or 0 when it is not there.
std::uintmax_t removeEntry(const fs::path& path, int flags) {
  if (::unlinkat(AT_FDCWD, path.c_str(), flags) == 0) return 1;
  if (errno == ENOENT) return 0;
  throwErrno("cannot remove", path);
}

}  // namespace

std::uintmax_t removeTree(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return 0;
    throwErrno("cannot read file status", path);
  }
  if (S_ISDIR(info.st_mode)) {
    const int fd = ::open(path.c_str(), kDirectoryFlags);
    if (fd >= 0) {
      TreeRemover remover(path);
      const std::uintmax_t removed = remover.run(fd);
      return remover.holdsTop() ? removed + removeEntry(path, AT_REMOVEDIR) : removed;
    }
    if (errno == ENOENT) return 0;
    if (errno != ENOTDIR && errno != ELOOP) throwErrno("cannot open directory", path);
    // replaced by a file or a link since its status was read
  }
  return removeEntry(path, 0);
}

std::uintmax_t removeTree(const fs::path& path, std::error_code& error) {
  try {
    const std::uintmax_t removed = removeTree(path);
    error.clear();
    return removed;
  } catch (const fs::filesystem_error& failure) {
    error = failure.code();
    return static_cast<std::uintmax_t>(-1);
  }
}

}  // namespace kivo
