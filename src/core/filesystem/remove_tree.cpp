#include "core/filesystem/remove_tree.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using DirStream = std::unique_ptr<DirectoryListing>;

struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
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
  std::uintmax_t run(UniqueFd fd) {
    current_ = adopt(std::move(fd), "");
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
  const UniqueFd& fd() const { return current_->handle(); }

  // Takes ownership of the directory open as `fd`, which is `name` in the
  // directory being emptied ("" for that one itself).
  DirStream adopt(UniqueFd fd, std::string_view name) const {
    auto dir = std::make_unique<DirectoryListing>(std::move(fd));
    if (!dir->ok()) throwErrno("cannot list directory", pathOf(name));
    return dir;
  }

  // Of the directory open as current_, which is `name` as in adopt().
  Identity identityOf(std::string_view name) const {
    EntryStatus info;
    if (!statusOf(fd().get(), info)) throwErrno("cannot read directory status", pathOf(name));
    return {info.device, info.fileId};
  }

  // The directory open as `fd`, when it is the one `level` was made from.
  std::optional<DirStream> openedAs(UniqueFd fd, const Level& level) {
    if (!fd.ok()) return std::nullopt;
    EntryStatus info;
    if (!statusOf(fd.get(), info) || Identity{info.device, info.fileId} != level.identity) return std::nullopt;
    return adopt(std::move(fd), "");
  }

  // `name` in the directory being emptied ("" for that directory itself), for
  // messages.
  fs::path pathOf(std::string_view name) const {
    fs::path path = top_;
    for (std::size_t i = 1; i < levels_.size(); ++i) path /= pathFromText(levels_[i].name);
    return name.empty() ? path : path / pathFromText(name);
  }

  // Unlinks every entry of the directory being emptied except its
  // subdirectories, which it keeps for later.
  void list() {
    Level& level = levels_.back();
    for (;;) {
      int error = 0;
      const ListedEntry* entry = current_->next(error);
      if (entry == nullptr) {
        // ENOENT: removed meanwhile by another remover, so nothing is left.
        if (error != 0 && error != ENOENT) throwErrno("cannot list directory", pathOf(""), error);
        return;
      }
      const std::string_view name = entry->name;
      if (entry->type == EntryType::directory) {
        level.subdirectories.emplace_back(name);
      } else if (removeAt(fd(), entry->name)) {
        ++removed_;
      } else if (errno == EISDIR) {
        level.subdirectories.emplace_back(name);  // of a type the listing did not tell
      } else if (errno != ENOENT) {
        throwErrno("cannot remove", pathOf(name));
      }
    }
  }

  void descend(std::string name) {
    UniqueFd child = openDirectoryAt(fd(), name.c_str());
    if (!child.ok()) {
      if (errno == ENOENT) return;
      if (errno != ENOTDIR && errno != ELOOP) throwErrno("cannot open directory", pathOf(name));
      // Replaced by a file or a link since it was listed.
      if (removeAt(fd(), name.c_str())) {
        ++removed_;
      } else if (errno != ENOENT) {
        throwErrno("cannot remove", pathOf(name));
      }
      return;
    }
    current_ = adopt(std::move(child), name);
    const Identity identity = identityOf(name);
    levels_.push_back(Level{std::move(name), identity});
    list();
  }

  // The directory being emptied is empty: back to its parent, and remove it there.
  void climb() {
    std::optional<DirStream> parent = openedAs(openDirectoryAt(fd(), ".."), levels_[levels_.size() - 2]);
    if (!parent) {
      findAgain();
      return;
    }
    const std::string name = std::move(levels_.back().name);
    levels_.pop_back();
    current_ = std::move(*parent);
    if (removeAt(fd(), name.c_str(), true)) {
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
    std::optional<DirStream> at = openedAs(openDirectoryNoFollow(top_), levels_.front());
    if (!at) {
      levels_.clear();
      return;
    }
    std::size_t reached = 0;
    while (reached + 2 < levels_.size()) {
      const Level& next = levels_[reached + 1];
      std::optional<DirStream> step = openedAs(openDirectoryAt((*at)->handle(), next.name.c_str()), next);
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

// Removes the entry at `path` itself (`directory`: an empty directory).
// Returns 1, or 0 when it is not there.
std::uintmax_t removeEntry(const fs::path& path, bool directory) {
  if (removePath(path, directory)) return 1;
  if (errno == ENOENT) return 0;
  throwErrno("cannot remove", path);
}

}  // namespace

std::uintmax_t removeTree(const fs::path& path) {
  EntryStatus info;
  if (!statusAt(path, info)) {
    if (errno == ENOENT) return 0;
    throwErrno("cannot read file status", path);
  }
  if (info.isDirectory()) {
    UniqueFd fd = openDirectoryNoFollow(path);
    if (fd.ok()) {
      TreeRemover remover(path);
      const std::uintmax_t removed = remover.run(std::move(fd));
      return remover.holdsTop() ? removed + removeEntry(path, true) : removed;
    }
    if (errno == ENOENT) return 0;
    if (errno != ENOTDIR && errno != ELOOP) throwErrno("cannot open directory", path);
    // replaced by a file or a link since its status was read
  }
  return removeEntry(path, false);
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
