#include "data/repositories/app_preferences_store.h"

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "core/vault/vault.h"

namespace kivo {

AppPreferences AppPreferencesStore::load(const Vault& vault) {
  try {
    // The vault exists from the app's first start on (its watcher watches it).
    createDirectoriesDurably(vault.root());
    const std::optional<Json> json = readJsonFileIfExists(vault.paths().getSettingsFile());
    if (!json || !json->is_object()) return kDefaultAppPreferences;
    return AppPreferences::fromJson(*json);
  } catch (...) {
    // Any damage means the defaults: the appearance must never block start-up.
    return kDefaultAppPreferences;
  }
}

void AppPreferencesStore::save(const Vault& vault, const AppPreferences& preferences) {
  const VaultLock lock = VaultLock::vault(vault, LockMode::exclusive);
  atomicWrite(vault.paths().getSettingsFile(), toPrettyJson(preferences.toJson()), /*createParent=*/false);
}

}  // namespace kivo
