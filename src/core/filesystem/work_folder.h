#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "core/filesystem/vault_lock.h"

namespace kivo {

// A hidden folder in the vault's projects folder in which a whole project is
// assembled (by an import or a creation) before it is published by one
// rename. Its creator holds a work lock on it for as long as it lives, so
// recovery can tell a folder still being filled from one a killed process
// left (see VaultLock::work). Destroying an unpublished work folder removes
// it. Move-only; use on one thread.
class WorkFolder {
 public:
  // Creates "projects/<prefix><unique suffix>" in `vault` with its lock.
  // `prefix` must be hidden (".import_", ".create-").
  static WorkFolder create(const Vault& vault, std::string_view prefix, std::string_view suffix);

  ~WorkFolder();
  WorkFolder(WorkFolder&& other) noexcept
      : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)), done_(other.done_) {}
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Publishes `from` (the folder itself or a folder inside it) as `target`,
  // which must not exist, by publishTree (contents durable, rename, projects
  // folder synced), then removes what is left of the work folder and its
  // lock (the caller holds the vault lock, so recovery cannot take the
  // published folder for an abandoned one).
  // Fails with filesystem_error; the work folder is then still removed by
  // the destructor.
  void publish(const std::filesystem::path& from, const std::filesystem::path& target);

 private:
  WorkFolder(std::filesystem::path path, VaultLock lock) : path_(std::move(path)), lock_(std::move(lock)) {}
  std::filesystem::path path_;
  VaultLock lock_;
  bool done_ = false;
};

// True for the names of work folders (".import_…", ".create-…").
bool isWorkFolderName(std::string_view name);

// Removes the lock files of work folders that no longer exist and whose
// owner is gone. The caller holds the vault lock.
void forgetAbandonedWorkLocks(const Vault& vault);

}  // namespace kivo
