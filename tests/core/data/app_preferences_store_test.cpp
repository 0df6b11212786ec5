/*
 * Checks how preferences are read from and written to settings.json in the vault root, comparing
 * both the loaded values and the text on disk. Loading falls back to defaults for whatever it
 * cannot use and leaves the file alone. Saving goes through a temporary file, which must be gone
 * afterwards whether the save worked or not.
 */
#include "data/repositories/app_preferences_store.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class AppPreferencesStoreTest : public test::VaultTest {
 protected:
  fs::path settingsFile() const { return vaultRoot() / "settings.json"; }
};

TEST_F(AppPreferencesStoreTest, MissingFileLoadsDefaultsAndCreatesTheVaultRoot) {
  EXPECT_EQ(AppPreferencesStore::load(vault()), kDefaultAppPreferences);
  EXPECT_TRUE(fs::is_directory(vaultRoot()));
  // Loading creates the folder but not the file; only a save writes settings.json.
  EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(AppPreferencesStoreTest, LoadsWhatTheFileHoldsAndDefaultsForDamage) {
  struct Case {
    const char* content;
    AppPreferences expected;
  };
  // An unknown value costs only its own field: "Ocean" becomes orange while serif is kept. A wrong
  // top-level type, broken JSON, an empty file or bytes that are not UTF-8 give the defaults
  // throughout.
  const Case cases[] = {
      {R"({"theme_mode": "dark"})", {ThemeMode::dark, ColorTheme::orange, FontOption::system}},
      {R"({"color_theme": "Ocean", "font": "serif"})", {ThemeMode::system, ColorTheme::orange, FontOption::serif}},
      {R"(["theme_mode", "dark"])", kDefaultAppPreferences},
      {R"({"theme_mode": "dark",)", kDefaultAppPreferences},
      {"", kDefaultAppPreferences},
      {"\xff\xfe{}", kDefaultAppPreferences},
  };
  for (const auto& c : cases) {
    test::writeFile(settingsFile(), c.content);
    EXPECT_EQ(AppPreferencesStore::load(vault()), c.expected) << c.content;
    EXPECT_EQ(test::readText(settingsFile()), c.content) << "a bad file is left as it is";
  }
}

TEST_F(AppPreferencesStoreTest, SaveWritesPrettyJsonAndLeavesNoTemporaryFile) {
  AppPreferencesStore::save(vault(), kDefaultAppPreferences);
  // The text is compared exactly, including the key order and the missing newline at the end.
  EXPECT_EQ(test::readText(settingsFile()),
            "{\n  \"theme_mode\": \"system\",\n  \"color_theme\": \"orange\",\n  \"font\": \"system\"\n}");

  const AppPreferences dark{ThemeMode::dark, ColorTheme::monochrome, FontOption::mono};
  AppPreferencesStore::save(vault(), dark);  // replaces the existing file
  EXPECT_EQ(AppPreferencesStore::load(vault()), dark);
  for (const auto& entry : fs::directory_iterator(vaultRoot())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

#ifndef _WIN32  // a full disk is imitated by RLIMIT_FSIZE
TEST_F(AppPreferencesStoreTest, FailedSaveRaisesAndKeepsTheOldFile) {
  AppPreferencesStore::save(vault(), kDefaultAppPreferences);
  const std::string before = test::readText(settingsFile());
  {
    // Eight bytes are fewer than any settings text needs, so the write breaks off partway.
    const test::FileSizeLimit full(8);  // the temporary file cannot be written whole
    EXPECT_THROW(AppPreferencesStore::save(vault(), {ThemeMode::dark}), fs::filesystem_error);
  }
  // The old text survives because the failure hits the temporary file before it can replace this
  // one.
  EXPECT_EQ(test::readText(settingsFile()), before);
  for (const auto& entry : fs::directory_iterator(vaultRoot())) {
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  }
}
#endif

}  // namespace
}  // namespace kivo
