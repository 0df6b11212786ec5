#include "core/filesystem/file_walk.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/filesystem/ignore_rules.h"
#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/thread_pool.h"
#include "core/vault/vault.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, fileErrorCode(error));
}

// Not there as a real directory any more: removed, replaced by a file, or by
// a link (which O_NOFOLLOW refuses).
bool isVanished(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// An open directory stream; closed on every way out. Shared by the listing
// and the status reads of its files, which may still run after the listing
// moved on.
class Directory {
 public:
  explicit Directory(UniqueFd fd) : dir_(std::move(fd)) {}
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  DirectoryListing* get() const { return &dir_; }
  const UniqueFd& fd() const { return dir_.handle(); }

 private:
  mutable DirectoryListing dir_;
};

// Files of one directory, listed in order, whose status is read on the pool.
struct FileBatch {
  std::shared_ptr<const Directory> dir;
  std::string prefix;              // relative path of the directory, "" or ending in "/"
  std::vector<std::string> names{};  // read by the work
  std::vector<WalkedFile> files{};   // the regular, not ignored ones, in order
  std::exception_ptr error{};        // a failed status read; the files before it still count
  std::int64_t ignoredFiles = 0;
  std::vector<std::size_t> ignoredPatterns{};  // indices of the patterns that matched
};

constexpr std::size_t kBatchSize = 64;

// Directory handles the listing holds at once: the root's and those of the
// levels nearest to the directory being listed. A deeper tree has the levels
// above closed on the way down and opened again on the way back up, so that
// no depth runs out of handles; trees of usual depth never close one. (The
// status reads in flight hold a handle each too, at most the pipeline's
// window.)
constexpr std::size_t kOpenLevels = 32;

// The device and inode of the vault's root directory, when it exists.
std::optional<std::pair<std::uint64_t, std::uint64_t>> vaultIdentity(const Vault& vault) {
  EntryStatus info;
  if (!statusAt(vault.root(), info, true) || !info.isDirectory()) return std::nullopt;
  return std::pair{info.device, info.fileId};
}

// One entry of a listing; `name` is valid until the listing moves on.
struct Listed {
  const char* name;
  EntryType type;  // regular, directory or unknown; other types are dropped
};

// A directory on the way from the root to the one being listed.
struct Level {
  std::shared_ptr<const Directory> dir;  // null while closed
  std::size_t pathLength = 0;            // of its relative path with its "/" ("" for the root)
  // Once closed before its listing ended: the rest of the listing, read at
  // closing, and the errno value of a read that failed after it (or 0).
  bool drained = false;
  std::vector<std::pair<std::string, EntryType>> rest{};
  std::size_t next = 0;
  int listError = 0;
  // Taken at closing, to recognise the directory when it is opened again.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool vanished = false;  // not found again: the rest of its listing is skipped
};

// Lists directories depth first on the calling thread and reads the status
// of their files on a thread pool, a batch of names at a time; the files
// reach `visit` on the calling thread in listing order, as if read one by one.
// The walk keeps its own stack of levels, so that no depth exhausts the
// thread's stack, and one relative path that grows and shrinks with it.
class Walker {
 public:
  Walker(const fs::path& root, const std::function<void(const WalkedFile&)>& visit, const IgnoreRules* rules,
         Vault& vault, IgnoredTally* ignored = nullptr, FileStatusRead statusRead = FileStatusRead::walk)
      : root_(root), visit_(visit), rules_(rules), ignored_(ignored), readsStatus_(statusRead == FileStatusRead::walk),
        vault_(vaultIdentity(vault)),
        batches_(vault.pool(), [this](FileBatch& batch) { readStatus(batch); },
                 [this](FileBatch& batch) { deliver(batch); }) {}

  void run() {
    UniqueFd fd = openDirectory(root_);
    if (!fd.ok()) fail("cannot open directory", root_, errno);
    levels_.push_back(Level{adopt(std::move(fd))});
    if (ignored_ != nullptr) {
      *ignored_ = IgnoredTally{};
      matched_.assign(rules_->patterns().size(), false);
    }
    batches_.run([&] { walk(); });
    if (ignored_ != nullptr) {
      for (std::size_t i = 0; i < matched_.size(); ++i) {
        if (matched_[i]) ignored_->patterns.push_back(rules_->patterns()[i]);
      }
    }
  }

 private:
  void walk() {
    while (!levels_.empty()) {
      Level& level = levels_.back();
      const std::optional<Listed> entry = next(level);
      if (!entry) {
        leave();
        continue;
      }
      if (entry->type == EntryType::regular) {
        if (pending_.names.empty()) pending_ = FileBatch{level.dir, path_};
        pending_.names.emplace_back(entry->name);
        if (pending_.names.size() == kBatchSize) flush();
        continue;
      }
      flush();  // what comes before a directory is delivered before its content
      visitEntry(level.dir->fd(), entry->name, entry->type);
    }
  }

  // Takes ownership of the directory open as `fd`.
  std::shared_ptr<const Directory> adopt(UniqueFd fd) {
    auto dir = std::make_shared<const Directory>(std::move(fd));
    if (!dir->get()->ok()) fail("cannot list directory", root_ / pathFromText(path_), errno);
    return dir;
  }

  // Reads the next entry of a directory listing that the walk may report or
  // enter; nothing at its end, with `error` set when the read failed. A
  // directory removed while it is listed reads as ended (ENOENT): its entries
  // have vanished.
  std::optional<Listed> readEntry(DirectoryListing* dir, int& error) {
    for (;;) {
      const ListedEntry* entry = dir->next(error);
      if (entry == nullptr) {
        error = error == ENOENT ? 0 : error;
        return std::nullopt;
      }
      if (entry->type != EntryType::other) {
        return Listed{entry->name, entry->type};
      }
    }
  }

  // The next entry of the deepest level. A failed read fails the walk once
  // the files listed before it are on their way.
  std::optional<Listed> next(Level& level) {
    int error = 0;
    std::optional<Listed> entry;
    if (!level.drained) {
      entry = readEntry(level.dir->get(), error);
    } else if (level.next < level.rest.size()) {
      const auto& [name, type] = level.rest[level.next++];
      entry = Listed{name.c_str(), type};
    } else {
      error = level.listError;
    }
    if (error != 0) {
      flush();
      fail("cannot list directory", root_ / pathFromText(path_), error);
    }
    return entry;
  }

  void flush() {
    if (pending_.names.empty()) return;
    if (!readsStatus_) readStatus(pending_);  // only the ignore rules to apply: no work for the pool
    batches_.add(std::exchange(pending_, FileBatch{}), readsStatus_);
  }

  // A directory, or an entry of unknown type, at `name` in the directory open
  // as `parentFd`.
  void visitEntry(const UniqueFd& parentFd, const char* name, EntryType type) {
    if (type == EntryType::directory) {
      enterDirectory(parentFd, name);
      return;
    }
    EntryStatus info;
    if (!statusAt(parentFd, name, info)) {
      if (errno == ENOENT) return;
      fail("cannot read file status", root_ / pathFromText(path_ + name), errno);
    }
    if (info.isDirectory()) {
      enterDirectory(parentFd, name);
      return;
    }
    if (!info.isRegular()) return;
    FileBatch single;
    std::string relative = path_ + name;
    if (const auto match = ignoredBy(relative)) {
      countIgnored(&IgnoredTally::files, *match);
      return;
    }
    single.files.push_back({std::move(relative), fileStatOf(info)});
    batches_.add(std::move(single), false);
  }

  void enterDirectory(const UniqueFd& parentFd, const char* name) {
    const std::size_t parentLength = path_.size();
    path_ += name;
    if (rules_ != nullptr) {
      if (const auto match = rules_->subdirectoryMatch(path_)) {
        countIgnored(&IgnoredTally::folders, *match);
        path_.resize(parentLength);
        return;
      }
    }
    // O_NOFOLLOW: a directory swapped for a link after listing is not entered.
    UniqueFd fd = openDirectoryAt(parentFd, name);
    if (!fd.ok()) {
      if (isVanished(errno)) {
        path_.resize(parentLength);
        return;
      }
      fail("cannot open directory", root_ / pathFromText(path_), errno);
    }
    if (isVault(fd)) {
      path_.resize(parentLength);
      return;
    }
    path_ += '/';
    levels_.push_back(Level{adopt(std::move(fd)), path_.size()});
    if (levels_.size() - oldestOpen_ + 1 > kOpenLevels) closeLevel(levels_[oldestOpen_++]);
  }

  // Closes the handle of a level the walk comes back to only after the levels
  // below it: what is left of its listing is read now.
  void closeLevel(Level& level) {
    if (!level.drained) {
      int error = 0;
      while (const std::optional<Listed> entry = readEntry(level.dir->get(), error)) {
        level.rest.emplace_back(entry->name, entry->type);
      }
      level.drained = true;
      level.listError = error;
    }
    EntryStatus info;
    if (!statusOf(level.dir->fd().get(), info)) {
      fail("cannot read directory status", root_ / pathFromText(pathOf(level)), errno);
    }
    level.device = info.device;
    level.inode = info.fileId;
    level.dir.reset();
  }

  // Done with the deepest level: back to its parent, opened again if it was
  // closed on the way down.
  void leave() {
    flush();
    const std::shared_ptr<const Directory> child = std::move(levels_.back().dir);
    levels_.pop_back();
    if (levels_.empty()) return;
    path_.resize(levels_.back().pathLength);
    const std::size_t top = levels_.size() - 1;
    if (top >= oldestOpen_) return;
    if (top > 0 && !levels_.back().vanished) reopen(child.get());
    oldestOpen_ = std::max<std::size_t>(top, 1);
  }

  // Opens the closed deepest level again: through ".." of the child just left
  // (one step whatever the depth), or, when that child was moved away meanwhile,
  // by its names from the root. Each step must lead to the very directory
  // listed before; where it does not, the rest of that level and of those
  // below it has vanished and is skipped.
  void reopen(const Directory* child) {
    Level& level = levels_.back();
    if (child != nullptr) {
      UniqueFd fd = openDirectoryAt(child->fd(), "..");
      if (fd.ok() && isSameDirectory(fd, level)) {
        level.dir = adopt(std::move(fd));
        return;
      }
    }
    std::shared_ptr<const Directory> at = levels_.front().dir;
    for (std::size_t i = 1; i < levels_.size(); ++i) {
      const std::string name =
          path_.substr(levels_[i - 1].pathLength, levels_[i].pathLength - levels_[i - 1].pathLength - 1);
      UniqueFd fd = openDirectoryAt(at->fd(), name.c_str());
      if (!fd.ok() && !isVanished(errno)) {
        fail("cannot open directory", root_ / pathFromText(pathOf(levels_[i])), errno);
      }
      if (!fd.ok() || !isSameDirectory(fd, levels_[i])) {
        for (std::size_t j = i; j < levels_.size(); ++j) {
          levels_[j].rest.clear();
          levels_[j].listError = 0;
          levels_[j].vanished = true;
        }
        return;
      }
      at = adopt(std::move(fd));
    }
    level.dir = std::move(at);
  }

  // A folder that holds the vault (registered before that was refused) would
  // otherwise snapshot the vault into itself.
  bool isVault(const UniqueFd& fd) const {
    EntryStatus info;
    return vault_ && statusOf(fd.get(), info) && info.device == vault_->first && info.fileId == vault_->second;
  }

  bool isSameDirectory(const UniqueFd& fd, const Level& level) const {
    EntryStatus info;
    return statusOf(fd.get(), info) && info.device == level.device && info.fileId == level.inode;
  }

  std::string pathOf(const Level& level) const { return path_.substr(0, level.pathLength); }

  // The pattern that leaves out the file at `relative`, if any.
  std::optional<std::size_t> ignoredBy(const std::string& relative) const {
    return rules_ != nullptr ? rules_->firstMatch(relative) : std::nullopt;
  }

  // On the calling thread, when counting: one more ignored file or folder,
  // which `pattern` matched.
  void countIgnored(std::int64_t IgnoredTally::*count, std::size_t pattern) {
    if (ignored_ == nullptr) return;
    ignored_->*count += 1;
    matched_[pattern] = true;
  }

  // On the pool (on the walking thread when the caller reads the statuses).
  // A file that vanished, or turned into something else, since
  // it was listed is skipped. An ignored file is only counted: the listing
  // said it is a regular file, and its status is not needed.
  void readStatus(FileBatch& batch) const {
    batch.files.reserve(batch.names.size());
    for (const std::string& name : batch.names) {
      std::string relative = batch.prefix + name;
      if (const auto match = ignoredBy(relative)) {
        batch.ignoredFiles += 1;
        if (batch.ignoredPatterns.empty() || batch.ignoredPatterns.back() != *match) {
          batch.ignoredPatterns.push_back(*match);
        }
        continue;
      }
      if (!readsStatus_) {
        batch.files.push_back({std::move(relative), FileStat{}});
        continue;
      }
      EntryStatus info;
      if (!statusAt(batch.dir->fd(), name.c_str(), info)) {
        if (errno == ENOENT) continue;
        try {
          fail("cannot read file status", root_ / pathFromText(batch.prefix + name), errno);
        } catch (...) {
          batch.error = std::current_exception();
          return;
        }
      }
      if (!info.isRegular()) continue;
      batch.files.push_back({std::move(relative), fileStatOf(info)});
    }
  }

  void deliver(FileBatch& batch) {
    if (ignored_ != nullptr) {
      ignored_->files += batch.ignoredFiles;
      for (const std::size_t pattern : batch.ignoredPatterns) matched_[pattern] = true;
    }
    for (const WalkedFile& file : batch.files) visit_(file);
    if (batch.error) std::rethrow_exception(batch.error);
  }

  const fs::path& root_;
  const std::function<void(const WalkedFile&)>& visit_;
  const IgnoreRules* rules_;
  IgnoredTally* const ignored_;  // counts what the rules leave out, when set
  const bool readsStatus_;       // of the files the listing types as regular
  std::vector<bool> matched_;    // by pattern index, while counting
  const std::optional<std::pair<std::uint64_t, std::uint64_t>> vault_;  // never entered
  std::vector<Level> levels_;  // from the root down to the directory being listed
  std::size_t oldestOpen_ = 1;  // the levels from here down are open, and so is the root
  std::string path_;            // relative path of the deepest level, "" or ending in "/"
  FileBatch pending_;           // names of the deepest level not yet handed to the pool
  OrderedPipeline<FileBatch> batches_;
};

}  // namespace

FileStat fileStatOf(const EntryStatus& info) {
  return FileStat{info.sizeBytes, info.modifiedNs, info.fileId, info.device, info.changedNs, info.mode,
                  info.linkCount};
}

void walkFiles(const fs::path& root, const std::function<void(const WalkedFile&)>& visit, const IgnoreRules* rules,
               Vault& vault) {
  Walker(root, visit, rules, vault).run();
}

void walkFiles(const fs::path& root, const std::function<void(const WalkedFile&)>& visit, const IgnoreRules& rules,
               IgnoredTally& ignored, Vault& vault, FileStatusRead statusRead) {
  Walker(root, visit, &rules, vault, &ignored, statusRead).run();
}

}  // namespace kivo
