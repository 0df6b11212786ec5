#include "core/vault/vault.h"

#include <utility>

#include "core/filesystem/vault_paths.h"
#include "core/platform/environment.h"
#include "core/platform/process_id.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::size_t kKeptNotices = 20;

}  // namespace

std::unique_ptr<Vault> Vault::open(VaultOptions options) {
  return std::unique_ptr<Vault>(new Vault(std::move(options)));
}

Vault::Vault(VaultOptions options)
    : paths_(std::make_unique<const VaultPaths>(options.root.empty() ? defaultRoot()
                                                                     : fs::absolute(options.root))),
      lockWait_(std::move(options.lockWait)),
      clock_(options.clock ? std::move(options.clock) : &LocalDateTime::now),
      pool_(std::move(options.pool)),
      poolOwner_(pool_ ? currentProcessId() : 0) {}

Vault::~Vault() {
  // In a child made by fork() the parent's workers do not exist: joining
  // them would wait forever, so the pool is left as it is.
  if (pool_ && poolOwner_ != currentProcessId()) new std::shared_ptr<ThreadPool>(std::move(pool_));
}

const fs::path& Vault::root() const { return paths_->getVaultRoot(); }

fs::path Vault::homeDir() {
  if (auto profile = environmentPath("USERPROFILE")) return *profile;
  if (auto home = environmentPath("HOME")) return *home;
  return fs::current_path();
}

fs::path Vault::defaultRoot() { return homeDir() / ".kivo" / "ProjectVault"; }

ThreadPool& Vault::pool() {
  const std::lock_guard guard(mutex_);
  if (!pool_ || poolOwner_ != currentProcessId()) {
    // The parent's pool stays alive (and untouched) in a forked child.
    if (pool_) new std::shared_ptr<ThreadPool>(std::move(pool_));
    pool_ = std::make_shared<ThreadPool>();
    poolOwner_ = currentProcessId();
  }
  return *pool_;
}

void Vault::addRecoveryNotice(std::string notice) {
  const std::lock_guard guard(mutex_);
  if (notices_.size() == kKeptNotices) notices_.erase(notices_.begin());
  notices_.push_back(std::move(notice));
}

std::vector<std::string> Vault::takeRecoveryNotices() {
  const std::lock_guard guard(mutex_);
  return std::exchange(notices_, {});
}

}  // namespace kivo
