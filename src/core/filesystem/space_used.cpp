/*
 * Adds up the allocated bytes and regular files below a root, using several pool workers at once.
 * run() starts one task and waits; each task walks depth first with its own stack and hands
 * subdirectories to new tasks while fewer are running than the pool's size. Totals, the set of
 * multiply linked files, the task count and the first failure are shared under one mutex. A
 * failure makes the other tasks stop at their next step, and run() rethrows it once all have
 * ended.
 */
#include "core/filesystem/space_used.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Both fields are needed: a file number is unique only within its device.
struct Inode {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const Inode&) const = default;
};
struct InodeHash {
  std::size_t operator()(const Inode& id) const noexcept {
    return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(id.inode) * 1'000'003u ^ id.device);
  }
};

// An open directory still to be listed, or listed with subdirectories left.
struct Pending {
  UniqueFd dir;
  std::string path;                  // below the root, "" or ending in "/"
  std::vector<std::string> subdirs{};  // listed, not yet opened
  // Tells a directory not yet read from one whose subdirectories are used up; both have an empty
  // `subdirs`.
  bool listed = false;
};

class SpaceWalk {
 public:
  SpaceWalk(fs::path root, ThreadPool& pool) : root_(std::move(root)), pool_(pool) {}

  SpaceUsed run() {
    UniqueFd dir = openDirectory(root_);
    if (!dir.ok()) throwErrno("cannot open directory", root_);
    EntryStatus info;
    if (!statusOf(dir.get(), info)) throwErrno("cannot read directory status", root_);
    // The root's own blocks are added here because list() counts a directory as an entry of its
    // parent. No task runs yet, so no lock is needed.
    used_.bytes = info.allocatedBytes;
    start(Pending{std::move(dir), ""});
    std::unique_lock lock(mutex_);
    // Tasks use this object through `this`, so run() must not return, even after a failure, until
    // the last has ended.
    finished_.wait(lock, [this] { return running_ == 0; });
    if (failure_) std::rethrow_exception(failure_);
    return used_;
  }

 private:
  void start(Pending first) {
    {
      const std::lock_guard lock(mutex_);
      // Counted before the task is submitted, and by a parent task that is itself still counted,
      // so the count cannot touch zero while work remains.
      ++running_;
    }
    // Held by shared_ptr so that the lambda stays copyable while the open handle inside is moved.
    auto task = std::make_shared<Pending>(std::move(first));
    pool_.submit([this, task] {
      try {
        walk(std::move(*task));
      } catch (...) {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      const std::lock_guard lock(mutex_);
      // Notified under the lock, so the waiting run() cannot return and let the walk be destroyed
      // before notify_all is done.
      if (--running_ == 0) finished_.notify_all();
    });
  }

  // Depth first below `first`, handing subdirectories to other workers
  // while some are idle.
  void walk(Pending first) {
    std::vector<Pending> stack;
    stack.push_back(std::move(first));
    while (!stack.empty()) {
      if (failed()) return;
      Pending& top = stack.back();
      if (!top.listed) {
        list(top);
        continue;
      }
      if (top.subdirs.empty()) {
        stack.pop_back();
        continue;
      }
      const std::string name = std::move(top.subdirs.back());
      top.subdirs.pop_back();
      UniqueFd child = openDirectoryAt(top.dir, name.c_str());
      // Built before the pop below, which may destroy what `top` refers to.
      std::string childPath = top.path + name + "/";
      if (top.subdirs.empty()) stack.pop_back();  // its handle is needed no more
      if (!child.ok()) {
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) continue;  // gone or replaced since listed
        throwErrno("cannot open directory", root_ / pathFromText(childPath));
      }
      Pending next{std::move(child), std::move(childPath)};
      // The answer may be stale once its lock is released, so two walkers can both start a task
      // and exceed the pool's size; the count of running tasks stays right.
      if (idleWorkers()) {
        start(std::move(next));
      } else {
        stack.push_back(std::move(next));
      }
    }
  }

  // Lists `pending`, counting every entry and keeping its subdirectories.
  void list(Pending& pending) {
    pending.listed = true;
    // The listing takes over the handle it is given, and walk() still needs pending.dir to open
    // the subdirectories.
    DirectoryListing listing(duplicate(pending.dir));
    if (!listing.ok()) throwErrno("cannot list directory", root_ / pathFromText(pending.path));
    // Tallied locally, so that the shared mutex is taken once for the whole directory rather than
    // for each entry.
    SpaceUsed single;
    std::vector<std::pair<Inode, std::pair<std::int64_t, bool>>> linked;
    for (;;) {
      int error = 0;
      const ListedEntry* entry = listing.next(error);
      if (entry == nullptr) {
        if (error != 0) throwErrno("cannot list directory", root_ / pathFromText(pending.path), error);
        break;
      }
      const std::string_view name = entry->name;
      EntryStatus info;
      if (!statusAt(listing.handle(), entry->name, info)) {
        if (errno == ENOENT) continue;
        throwErrno("cannot read file status", root_ / pathFromText(pending.path + std::string(name)));
      }
      // Tested before the link count, since a directory's count is often above 1 and it must still
      // be descended into.
      if (info.isDirectory()) {
        single.bytes += info.allocatedBytes;
        pending.subdirs.emplace_back(name);
      } else if (info.linkCount > 1) {
        linked.push_back({{info.device, info.fileId}, {info.allocatedBytes, info.isRegular()}});
      } else {
        single.bytes += info.allocatedBytes;
        single.files += info.isRegular() ? 1 : 0;
      }
    }
    const std::lock_guard lock(mutex_);
    used_.bytes += single.bytes;
    used_.files += single.files;
    for (const auto& [id, size] : linked) {
      // A file of 8192 bytes with three names below the root adds 8192 bytes and one file at the
      // first name met, and nothing at the other two, whichever tasks list them.
      if (!seen_.insert(id).second) continue;
      used_.bytes += size.first;
      used_.files += size.second ? 1 : 0;
    }
  }

  bool failed() {
    const std::lock_guard lock(mutex_);
    return failure_ != nullptr;
  }
  bool idleWorkers() {
    const std::lock_guard lock(mutex_);
    return running_ < pool_.size();
  }

  const fs::path root_;
  ThreadPool& pool_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t running_ = 0;
  std::exception_ptr failure_;
  SpaceUsed used_;
  std::unordered_set<Inode, InodeHash> seen_;  // files with several names, counted once
};

}  // namespace

// The temporary walk lives until run() has returned, which is after its last task.
SpaceUsed measureSpaceUsed(const fs::path& root, ThreadPool& pool) { return SpaceWalk(root, pool).run(); }

}  // namespace kivo
