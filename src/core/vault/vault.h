#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/filesystem/vault_lock.h"
#include "core/platform/process_id.h"
#include "core/support/local_time.h"
#include "core/support/thread_pool.h"

namespace kivo {

class VaultPaths;

// What a vault is opened with. Every field has a default, so `Vault::open({})`
// opens the vault the desktop app and kivo-cli use when told nothing else.
struct VaultOptions {
  // The vault's folder. Empty (the default): Vault::defaultRoot().
  std::filesystem::path root;
  // How lock acquisitions wait for another holder. Default: up to 30 s,
  // nobody told, never cancelled.
  LockWaitPolicy lockWait;
  // The workers that file jobs (scans, snapshot copies, verification) spread
  // over. Null (the default): the vault starts ThreadPool::defaultThreadCount()
  // workers on first use and keeps them for its life.
  std::shared_ptr<ThreadPool> pool;
  // The time written into records and history entries. Null (the default):
  // LocalDateTime::now.
  std::function<LocalDateTime()> clock;

  // The defaults with another root.
  static VaultOptions at(std::filesystem::path root) {
    VaultOptions options;
    options.root = std::move(root);
    return options;
  }
};

// One opened vault: its folder, how its locks wait, its worker pool, its
// clock and the notices of what recovery repaired in it. Opening touches
// nothing on disk; the writers create the folders they write into.
//
// The engine keeps no vault of its own: every operation is handed the one it
// works on (through the repository, the snapshot settings or the project
// session made from it), so several vaults may be open at once. kivo-cli and
// the desktop app open one at start; tests open one on a temporary folder.
// Not copyable; it must outlive everything made from it. The accessors are
// thread-safe.
class Vault {
 public:
  static std::unique_ptr<Vault> open(VaultOptions options = {});
  ~Vault();
  Vault(const Vault&) = delete;
  Vault& operator=(const Vault&) = delete;

  // The user's home folder: USERPROFILE if set (even empty), else HOME if
  // set, else the current folder. Read again on every call.
  static std::filesystem::path homeDir();
  // "<homeDir()>/.kivo/ProjectVault".
  static std::filesystem::path defaultRoot();

  const std::filesystem::path& root() const;
  const VaultPaths& paths() const { return *paths_; }
  const LockWaitPolicy& lockWait() const { return lockWait_; }
  LocalDateTime now() const { return clock_(); }
  const std::function<LocalDateTime()>& clock() const { return clock_; }

  // The vault's workers. A child made by fork() gets a pool of its own, since
  // its parent's workers do not exist in it; the parent's is never touched
  // (or destroyed) there.
  ThreadPool& pool();

  // What recovery repaired or finished, kept for the caller to show (the
  // newest 20: the desktop app shows recovery's history entries and never
  // takes them). take returns them in order and forgets them.
  void addRecoveryNotice(std::string notice);
  std::vector<std::string> takeRecoveryNotices();

 private:
  explicit Vault(VaultOptions options);

  std::unique_ptr<const VaultPaths> paths_;
  LockWaitPolicy lockWait_;
  std::function<LocalDateTime()> clock_;
  std::mutex mutex_;           // guards what follows
  std::shared_ptr<ThreadPool> pool_;
  ProcessId poolOwner_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace kivo
