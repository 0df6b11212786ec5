#include "data/repositories/app_preferences_store.h"

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"

namespace kivo {

AppPreferences AppPreferencesStore::load() {
  try {
    // The vault exists from the app's first start on (its watcher watches it).
    createDirectoriesDurably(VaultPaths::getVaultRoot());
    const std::optional<Json> json = readJsonFileIfExists(VaultPaths::getSettingsFile());
    if (!json || !json->is_object()) return kDefaultAppPreferences;
    return AppPreferences::fromJson(*json);
  } catch (...) {
    // Any damage means the defaults: the appearance must never block start-up.
    return kDefaultAppPreferences;
  }
}

void AppPreferencesStore::save(const AppPreferences& preferences) {
  const VaultLock vault = VaultLock::vault(LockMode::exclusive);
  atomicWrite(VaultPaths::getSettingsFile(), toPrettyJson(preferences.toJson()), /*createParent=*/false);
}

}  // namespace kivo
