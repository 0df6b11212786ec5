/*
 * Checks how a preferences record is read from partial or wrong JSON, written back, compared,
 * hashed and copied. Expected records come from prefs(), whose default arguments stand for the
 * later fields, so a case names little more than what differs. JSON text passes through parseJson
 * into fromJson, and the way back runs through toJson and toCompactJson.
 */
#include "data/models/app_preferences.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json.h"

namespace kivo {
namespace {

// The three default arguments equal what fromJson fills in for absent keys. Changing one here
// shifts the expectation of each case that leaves it out.
AppPreferences prefs(ThemeMode mode, ColorTheme color, FontOption font, bool desktopNotifications = false,
                     int checkpointMinutes = 15, bool copyAfterCommit = false) {
  // The values are positional and must follow the field order of AppPreferences. Swapping the two
  // bools would still compile.
  return {mode, color, font, desktopNotifications, checkpointMinutes, copyAfterCommit};
}

// A bad field falls back alone and never throws: dark with the unknown color "purple" stays dark
// and gets orange. Names match exactly, so "Ocean" is unknown too. An interval of 7, or 5 given as
// text or as 5.0, becomes 15, and a root that is no object gives all defaults.
TEST(AppPreferencesTest, FromJsonFallsBackPerField) {
  struct Case {
    const char* json;
    AppPreferences expected;
  };
  const Case cases[] = {
      {R"({})", kDefaultAppPreferences},
      {R"({"theme_mode":"dark"})", prefs(ThemeMode::dark, ColorTheme::orange, FontOption::system)},
      {R"({"theme_mode":"light","color_theme":"Ocean","font":"mono"})",
       prefs(ThemeMode::light, ColorTheme::orange, FontOption::mono)},
      {R"({"theme_mode":"dark","color_theme":"purple","font":"serif"})",
       prefs(ThemeMode::dark, ColorTheme::orange, FontOption::serif)},
      {R"({"theme_mode":1,"color_theme":null,"font":["mono"]})", kDefaultAppPreferences},
      {R"({"theme_mode":"system ","color_theme":"violet","font":{"name":"mono"}})",
       prefs(ThemeMode::system, ColorTheme::violet, FontOption::system)},
      {R"({"color_theme":"monochrome","font":"serif","extra":true})",
       prefs(ThemeMode::system, ColorTheme::monochrome, FontOption::serif)},
      {R"({"font":"mono","desktop_notifications":true})",
       prefs(ThemeMode::system, ColorTheme::orange, FontOption::mono, true)},
      {R"({"desktop_notifications":"true"})", kDefaultAppPreferences},
      {R"({"desktop_notifications":1})", kDefaultAppPreferences},
      {R"({"checkpoint_minutes":0})", prefs(ThemeMode::system, ColorTheme::orange, FontOption::system, false, 0)},
      {R"({"checkpoint_minutes":60})", prefs(ThemeMode::system, ColorTheme::orange, FontOption::system, false, 60)},
      {R"({"checkpoint_minutes":7})", kDefaultAppPreferences},
      {R"({"checkpoint_minutes":"5"})", kDefaultAppPreferences},
      {R"({"checkpoint_minutes":5.0})", kDefaultAppPreferences},
      {R"({"copy_after_commit":true})",
       prefs(ThemeMode::system, ColorTheme::orange, FontOption::system, false, 15, true)},
      {R"({"copy_after_commit":"yes"})", kDefaultAppPreferences},
      {R"(["dark"])", kDefaultAppPreferences},
      {R"("dark")", kDefaultAppPreferences},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppPreferences::fromJson(parseJson(c.json)), c.expected) << c.json;
  }
}

// Walks the full product of field values. A field missing from both equality and hash would make
// two records coincide, and the insert would report a duplicate.
TEST(AppPreferencesTest, EveryRecordRoundTripsAndHashesDistinctly) {
  std::unordered_set<AppPreferences> seen;
  for (auto mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    for (const auto& [color, colorLabel] : colorThemeLabels) {
      for (const auto& [font, fontLabel] : fontOptionLabels) {
        for (const bool notify : {false, true}) {
          for (const int minutes : kCheckpointIntervals) {
            for (const bool copy : {false, true}) {
              const AppPreferences record = prefs(mode, color, font, notify, minutes, copy);
              EXPECT_EQ(AppPreferences::fromJson(record.toJson()), record) << toCompactJson(record.toJson());
              EXPECT_TRUE(seen.insert(record).second);
            }
          }
        }
      }
    }
  }
  // That is 216 records for each checkpoint interval. The 6 and the second 3 are the sizes of the
  // color and font tables, so a new label there needs a new factor here.
  EXPECT_EQ(seen.size(), 3u * 6u * 3u * 2u * kCheckpointIntervals.size() * 2u);
}

// Notifications, interval and copying are at their defaults in the first record, and their keys
// are left out. Turning notifications on adds that one key at the end.
TEST(AppPreferencesTest, ToJsonWritesNamesInKeyOrder) {
  EXPECT_EQ(toCompactJson(prefs(ThemeMode::dark, ColorTheme::ocean, FontOption::mono).toJson()),
            R"({"theme_mode":"dark","color_theme":"ocean","font":"mono"})");
  EXPECT_EQ(toCompactJson(prefs(ThemeMode::dark, ColorTheme::ocean, FontOption::mono, true).toJson()),
            R"({"theme_mode":"dark","color_theme":"ocean","font":"mono","desktop_notifications":true})");
}

// Members not named in the braces keep the base value. Designated initializers must follow the
// declaration order of the members.
TEST(AppPreferencesTest, CopyWithReplacesOnlyGivenFields) {
  const AppPreferences base = prefs(ThemeMode::light, ColorTheme::forest, FontOption::serif);
  EXPECT_EQ(base.copyWith({}), base);
  EXPECT_EQ(base.copyWith({.colorTheme = ColorTheme::sunset}),
            prefs(ThemeMode::light, ColorTheme::sunset, FontOption::serif));
  EXPECT_EQ(base.copyWith({.themeMode = ThemeMode::dark, .font = FontOption::mono}),
            prefs(ThemeMode::dark, ColorTheme::forest, FontOption::mono));
}

}  // namespace
}  // namespace kivo
