#include "core/filesystem/vault_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "core/filesystem/durability.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/posix_file.h"
#include "core/support/errors.h"
#include "core/vault/vault.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The locks this thread holds, by lock file; fd -1 for a shared lock granted
// on a vault that cannot be written.
struct Held {
  int fd = -1;
  LockMode mode = LockMode::shared;
  int count = 0;
};
thread_local std::unordered_map<std::string, Held> heldLocks;

constexpr std::string_view kVaultSubject = "the vault";

// The lock file `name`. The first lock of a vault makes its root, durably,
// since every record written under the lock lies inside it; the lock folder
// itself need not survive a power cut.
fs::path lockFile(const Vault& vault, std::string_view name) {
  const fs::path& root = vault.root();
  createDirectoriesDurably(root);
  return root / ".locks" / (std::string(name) + ".lock");
}

bool isReadOnly(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opens (creating when possible) the lock file; -1 when a shared lock may do
// without one because the vault cannot be written.
int openLockFile(const fs::path& file, LockMode mode) {
  std::error_code created;
  fs::create_directories(file.parent_path(), created);
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && isReadOnly(errno)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const int error = errno;
  if (mode == LockMode::shared && (isReadOnly(error) || error == ENOENT)) return -1;
  throwErrno("cannot open lock file", file, error);
}

bool tryFlock(int fd, LockMode mode) {
  for (;;) {
    if (::flock(fd, (mode == LockMode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    throwErrno("cannot lock", fs::path("/proc/self/fd") / std::to_string(fd));
  }
}

[[noreturn]] void timedOut(std::string_view subject, std::chrono::milliseconds waited) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
  throw LockTimeoutError("Another Kivo operation on " + std::string(subject) + " is still running (waited " +
                         std::to_string(seconds) + " s). Try again once it has finished.");
}

}  // namespace

std::optional<VaultLock> VaultLock::acquire(const fs::path& file, LockMode mode, std::string_view subject,
                                           const LockWaitPolicy* waiting) {
  std::string key = file.string();
  if (auto it = heldLocks.find(key); it != heldLocks.end()) {
    if (waiting == nullptr) return std::nullopt;  // a try asks whether anyone holds it, this thread included
    if (it->second.mode == LockMode::shared && mode == LockMode::exclusive) {
      throw std::logic_error("a shared vault lock cannot be taken again exclusively: " + key);
    }
    ++it->second.count;
    return VaultLock(std::move(key), false);
  }
  const int fd = openLockFile(file, mode);
  if (fd >= 0 && !tryFlock(fd, mode)) {
    if (waiting == nullptr) {
      ::close(fd);
      return std::nullopt;
    }
    if (waiting->onWaiting) waiting->onWaiting(std::string(subject));
    const auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (waited >= waiting->timeout) {
        ::close(fd);
        timedOut(subject, waiting->timeout);
      }
      if (waiting->cancellation && waiting->cancellation->cancelled()) {
        ::close(fd);
        throw OperationCancelled();
      }
      std::this_thread::sleep_for(std::min(pause, waiting->timeout - waited));
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
      try {
        if (tryFlock(fd, mode)) break;
      } catch (...) {
        ::close(fd);
        throw;
      }
    }
  }
  heldLocks.emplace(key, Held{fd, mode, 1});
  return VaultLock(std::move(key), true);
}

VaultLock VaultLock::vault(const Vault& vault, LockMode mode) {
  return *acquire(lockFile(vault, "vault"), mode, kVaultSubject, &vault.lockWait());
}

VaultLock VaultLock::project(const Vault& vault, std::string_view projectId, LockMode mode, std::string_view name) {
  requirePlainSegment(projectId, "project id");
  return *acquire(lockFile(vault, "project-" + std::string(projectId)), mode, name.empty() ? projectId : name,
                  &vault.lockWait());
}

VaultLock VaultLock::work(const Vault& vault, std::string_view workName) {
  requirePlainSegment(workName, "work folder");
  return *acquire(lockFile(vault, "work-" + std::string(workName)), LockMode::exclusive, kVaultSubject,
                  &vault.lockWait());
}

std::optional<VaultLock> VaultLock::tryVault(const Vault& vault, LockMode mode) {
  return acquire(lockFile(vault, "vault"), mode, kVaultSubject, nullptr);
}

std::optional<VaultLock> VaultLock::tryProject(const Vault& vault, std::string_view projectId, LockMode mode) {
  requirePlainSegment(projectId, "project id");
  return acquire(lockFile(vault, "project-" + std::string(projectId)), mode, projectId, nullptr);
}

std::optional<VaultLock> VaultLock::tryWork(const Vault& vault, std::string_view workName) {
  requirePlainSegment(workName, "work folder");
  return acquire(lockFile(vault, "work-" + std::string(workName)), LockMode::exclusive, kVaultSubject, nullptr);
}

VaultLock::VaultLock(VaultLock&& other) noexcept
    : key_(std::exchange(other.key_, {})), outermost_(other.outermost_) {}

VaultLock::~VaultLock() {
  if (key_.empty()) return;
  const auto it = heldLocks.find(key_);
  if (it == heldLocks.end() || --it->second.count > 0) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  heldLocks.erase(it);
}

void VaultLock::releaseAndForget() {
  if (key_.empty()) return;
  // Nobody opens this name again: every work folder gets a new one. The
  // removal is made durable, so that a power cut does not bring the name back
  // for the next vault writer to clear away.
  if (::unlink(key_.c_str()) == 0) {
    try {
      syncDirectory(std::filesystem::path(key_).parent_path());
    } catch (const std::exception&) {
      // a lock file that comes back is only cleared away later
    }
  }
  const std::string key = std::exchange(key_, {});
  const auto it = heldLocks.find(key);
  if (it == heldLocks.end()) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  heldLocks.erase(it);
}

}  // namespace kivo
