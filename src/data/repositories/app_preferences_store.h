#pragma once

#include "data/models/app_preferences.h"

namespace kivo {

class Vault;

// Loads and saves the appearance preferences, "settings.json" in the vault
// root of the vault given. Stateless. Thread-safe, but two
// saves running at once race for the same temporary file: callers serialise
// their saves (the desktop app runs them on one worker, in order).
class AppPreferencesStore {
 public:
  // The stored preferences. Never fails: a missing, unreadable or malformed
  // file, a JSON value that is not an object, or a vault root that cannot be
  // created gives the defaults. Creates the vault root when it is missing and
  // leaves a bad file as it is (the next save replaces it).
  static AppPreferences load(const Vault& vault);

  // Replaces "settings.json" with the record's two-space indented JSON text.
  // The file is written as "settings.json.tmp", flushed and renamed over the
  // old one, so it is never missing, not even after a crash. Fails with
  // std::filesystem::filesystem_error; the old file is then left unchanged.
  static void save(const Vault& vault, const AppPreferences& preferences);
};

}  // namespace kivo
