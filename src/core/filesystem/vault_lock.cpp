#include "core/filesystem/vault_lock.h"

#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/filesystem/durability.h"
#include "core/filesystem/path_rules.h"
#include "core/platform/lock_file.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {


// The locks this thread holds, by lock file; an unopened file for a shared
// lock granted on a vault that cannot be written.
struct Held {
  LockFile file;
  LockMode mode = LockMode::shared;
  int count = 0;
};
using HeldLocks = std::unordered_map<std::string, Held>;
// Made by a thread's first lock and deleted with its last release, so that no
// thread_local object needs destroying when a thread ends: mingw-w64 runs
// such destructors after the thread's storage is freed, which corrupts the
// heap.
thread_local HeldLocks* heldLocks = nullptr;

Held* findHeld(const std::string& key) {
  if (heldLocks == nullptr) return nullptr;
  const auto it = heldLocks->find(key);
  return it == heldLocks->end() ? nullptr : &it->second;
}

void addHeld(const std::string& key, Held held) {
  if (heldLocks == nullptr) heldLocks = new HeldLocks();
  heldLocks->emplace(key, std::move(held));
}

void forgetHeld(const std::string& key) {
  heldLocks->erase(key);
  if (heldLocks->empty()) {
    delete heldLocks;
    heldLocks = nullptr;
  }
}

constexpr std::string_view kVaultSubject = "the vault";

// The lock file `name`. The first lock of a vault makes its root, durably,
// since every record written under the lock lies inside it; the lock folder
// itself need not survive a power cut.
fs::path lockFile(const Vault& vault, std::string_view name) {
  const fs::path& root = vault.root();
  createDirectoriesDurably(root);
  return root / ".locks" / (std::string(name) + ".lock");
}

LockFile::Mode systemMode(LockMode mode) {
  return mode == LockMode::exclusive ? LockFile::Mode::exclusive : LockFile::Mode::shared;
}

[[noreturn]] void timedOut(std::string_view subject, std::chrono::milliseconds waited) {
  // Fractions are cut off, so a timeout of 1500 ms is reported as 1 s.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
  throw LockTimeoutError("Another Kivo operation on " + std::string(subject) + " is still running (waited " +
                         std::to_string(seconds) + " s). Try again once it has finished.");
}

}  // namespace

std::optional<VaultLock> VaultLock::acquire(const fs::path& file, LockMode mode, std::string_view subject,
                                           const LockWaitPolicy* waiting) {
  std::string key = pathText(file);
  if (Held* held = findHeld(key)) {
    if (waiting == nullptr) return std::nullopt;  // a try asks whether anyone holds it, this thread included
    if (held->mode == LockMode::shared && mode == LockMode::exclusive) {
      throw std::logic_error("a shared vault lock cannot be taken again exclusively: " + key);
    }
    ++held->count;
    return VaultLock(std::move(key), false);
  }
  LockFile lock = LockFile::open(file, systemMode(mode));
  if (lock.isOpen() && !lock.tryLock(systemMode(mode))) {
    if (waiting == nullptr) return std::nullopt;
    if (waiting->onWaiting) waiting->onWaiting(std::string(subject));
    const auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (waited >= waiting->timeout) timedOut(subject, waiting->timeout);
      if (waiting->cancellation && waiting->cancellation->cancelled()) throw OperationCancelled();
      std::this_thread::sleep_for(std::min(pause, waiting->timeout - waited));
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
      if (lock.tryLock(systemMode(mode))) break;
    }
  }
  addHeld(key, Held{std::move(lock), mode, 1});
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

// Emptying the other key makes its destructor do nothing, so a moved hold is counted down once.
VaultLock::VaultLock(VaultLock&& other) noexcept
    : key_(std::exchange(other.key_, {})), outermost_(other.outermost_) {}

VaultLock::~VaultLock() {
  if (key_.empty()) return;
  Held* held = findHeld(key_);
  if (held == nullptr || --held->count > 0) return;
  forgetHeld(key_);
}

void VaultLock::releaseAndForget() {
  if (key_.empty()) return;
  // Nobody opens this name again: every work folder gets a new one. The
  // removal is made durable, so that a power cut does not bring the name back
  // for the next vault writer to clear away.
  const fs::path file = pathFromText(key_);
  std::error_code removed;
  if (fs::remove(file, removed)) {
    try {
      syncDirectory(file.parent_path());
    } catch (const std::exception&) {
      // a lock file that comes back is only cleared away later
    }
  }
  const std::string key = std::exchange(key_, {});
  if (findHeld(key) != nullptr) forgetHeld(key);
}

}  // namespace kivo
