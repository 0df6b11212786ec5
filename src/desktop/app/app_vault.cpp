/*
 * Keeps one process-wide pointer to a vault owned elsewhere; the release store pairs with the
 * acquire load, so a reading thread sees the vault as it was when registered.
 */
#include "desktop/app/app_vault.h"

#include <atomic>
#include <stdexcept>

namespace kivo {
namespace {

std::atomic<Vault*> registered{nullptr};

}  // namespace

Vault& appVault() {
  Vault* vault = registered.load(std::memory_order_acquire);
  if (vault == nullptr) throw std::logic_error("the desktop app has no vault open");
  return *vault;
}

void setAppVault(Vault* vault) { registered.store(vault, std::memory_order_release); }

}  // namespace kivo
