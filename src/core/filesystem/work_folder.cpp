#include "core/filesystem/work_folder.h"

#include <cerrno>
#include <system_error>

#include "core/filesystem/durability.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::string_view kWorkPrefixes[] = {".import_", ".create-"};
constexpr std::string_view kWorkLockPrefix = "work-";
constexpr std::string_view kLockSuffix = ".lock";

}  // namespace

WorkFolder WorkFolder::create(const Vault& vault, std::string_view prefix, std::string_view suffix) {
  const fs::path projectsDir = vault.paths().getProjectsDir();
  createDirectoriesDurably(projectsDir);
  std::string retrySuffix;
  for (;;) {
    const std::string name = std::string(prefix) + std::string(suffix);
    // The lock comes first: recovery never sees the folder without it.
    VaultLock lock = VaultLock::work(vault, name);
    const fs::path path = projectsDir / name;
    if (fs::create_directory(path)) return WorkFolder(path, std::move(lock));
    // A folder of that name exists (an import in the same microsecond): the
    // caller's suffix is retried with a random tail.
    retrySuffix = std::string(suffix) + "-" + randomSuffix();
    suffix = retrySuffix;
  }
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  // Deleted while the lock is still held, so recovery cannot claim the folder halfway.
  if (!done_) removeAbandonedTree(path_);
  lock_.releaseAndForget();
}

void WorkFolder::publish(const fs::path& from, const fs::path& target) {
  publishTree(from, target);
  done_ = true;
  if (from != path_) removeAbandonedTree(path_);
  // Gone for good before the caller records the project (the index): a
  // power cut after that record must not bring the lock file back, since the
  // repeated command is then refused before any vault writer could clear it.
  lock_.releaseAndForget();
}

bool isWorkFolderName(std::string_view name) {
  for (std::string_view prefix : kWorkPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

void forgetAbandonedWorkLocks(const Vault& vault) {
  const fs::path locksDir = vault.root() / ".locks";
  const fs::path projectsDir = vault.paths().getProjectsDir();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(locksDir, error)) {
    std::string name = pathText(entry.path().filename());
    if (!name.starts_with(kWorkLockPrefix) || !name.ends_with(kLockSuffix)) continue;
    name = name.substr(kWorkLockPrefix.size(), name.size() - kWorkLockPrefix.size() - kLockSuffix.size());
    if (fs::exists(fs::symlink_status(projectsDir / pathFromText(name)))) continue;
    if (auto owner = VaultLock::tryWork(vault, name)) owner->releaseAndForget();
  }
}

}  // namespace kivo
