#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/support/work_progress.h"

namespace kivo {

class Vault;

enum class LockMode { shared, exclusive };

// How a blocked acquisition waits: `onWaiting` is called once, with the
// name of what is locked ("Notes app", "the vault"), as soon as another
// holder is found; after `timeout` the acquisition gives up. Once
// `cancellation` is raised the wait stops with OperationCancelled. Each
// vault has its own (VaultOptions::lockWait).
struct LockWaitPolicy {
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  std::function<void(const std::string& subject)> onWaiting{};
  std::optional<CancellationFlag> cancellation{};
};

// One held lock of the vault: an flock(2) on a lock file in "<vault>/.locks".
// The kernel releases it when the process ends, however it ends, so a lock
// is never stale. Writers of a project hold its project lock exclusively;
// readers that need one consistent state hold it shared. The vault lock
// guards the index, the settings, and publishing or removing whole projects.
// Whoever needs both takes the vault lock first.
//
// Locks are re-entrant per thread: a thread that holds a lock may take it
// again (the inner hold is free and ends nothing); taking a shared lock
// exclusively on the thread that holds it shared is a programming error
// (std::logic_error), since upgrading could deadlock. Threads of one process
// exclude each other like processes do. A lock must be released on the
// thread that took it. Move-only.
//
// On a vault that cannot be written (read-only folder), a shared lock is
// granted without a lock file, since nobody can write there; an exclusive
// one fails with the platform's error.
class VaultLock {
 public:
  // The vault-wide lock of `vault`, waiting as its lock policy says.
  static VaultLock vault(const Vault& vault, LockMode mode);
  // The lock of one project; `name` is what waiting callers are told.
  static VaultLock project(const Vault& vault, std::string_view projectId, LockMode mode, std::string_view name = {});
  // The lock owned by whoever builds the hidden work folder `workName` in
  // the projects folder (an import or a creation in progress).
  static VaultLock work(const Vault& vault, std::string_view workName);

  // Non-blocking forms: nothing when anyone holds the lock, this thread
  // included (they are not re-entrant).
  static std::optional<VaultLock> tryVault(const Vault& vault, LockMode mode);
  static std::optional<VaultLock> tryProject(const Vault& vault, std::string_view projectId, LockMode mode);
  static std::optional<VaultLock> tryWork(const Vault& vault, std::string_view workName);

  ~VaultLock();
  VaultLock(VaultLock&& other) noexcept;
  VaultLock& operator=(VaultLock&& other) = delete;
  VaultLock(const VaultLock&) = delete;
  VaultLock& operator=(const VaultLock&) = delete;

  // True for the first hold of this lock on this thread (the one that
  // acquired it), false for a re-entrant one.
  bool outermost() const { return outermost_; }

  // Releases the lock of a finished work folder and removes its lock file.
  // Only for work locks.
  void releaseAndForget();

 private:
  VaultLock(std::string key, bool outermost) : key_(std::move(key)), outermost_(outermost) {}
  // Without `waiting`, gives up at once when another holds the lock.
  static std::optional<VaultLock> acquire(const std::filesystem::path& file, LockMode mode, std::string_view subject,
                                          const LockWaitPolicy* waiting);

  std::string key_;  // empty once moved from
  bool outermost_ = false;
};

}  // namespace kivo
