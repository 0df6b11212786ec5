/*
 * Converts the appearance and behaviour preferences to and from JSON, and supplies their copying
 * and hashing. Constant tables pair enumerators with their stored names; writing looks up the
 * name, reading looks up the value. Reading replaces each unusable field with its own default, so
 * one bad entry does not cost the user the others. Writing leaves out some fields that hold their
 * defaults, which works because reading restores them.
 */
#include "data/models/app_preferences.h"

#include <cstdint>

#include "core/support/json.h"

namespace kivo {
namespace {

// N must match the number of rows: a missing row would leave a pair of the first enumerator and
// empty text, and empty text would then name a value.
template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

constexpr NameTable<ThemeMode, 3> kThemeModeNames{{
    {ThemeMode::system, "system"},
    {ThemeMode::light, "light"},
    {ThemeMode::dark, "dark"},
}};
constexpr NameTable<ColorTheme, 6> kColorThemeNames{{
    {ColorTheme::orange, "orange"},
    {ColorTheme::ocean, "ocean"},
    {ColorTheme::forest, "forest"},
    {ColorTheme::violet, "violet"},
    {ColorTheme::sunset, "sunset"},
    {ColorTheme::monochrome, "monochrome"},
}};
constexpr NameTable<FontOption, 3> kFontOptionNames{{
    {FontOption::system, "system"},
    {FontOption::serif, "serif"},
    {FontOption::mono, "mono"},
}};

// A value without a row gives an empty view, which toJson would store as empty text and fromJson
// would read back as the default.
template <typename Enum, std::size_t N>
std::string_view nameIn(const NameTable<Enum, N>& table, Enum value) {
  for (const auto& [entry, text] : table) {
    if (entry == value) return text;
  }
  return {};
}

// The first value in declaration order whose name equals `text`.
template <typename Enum, std::size_t N>
std::optional<Enum> valueIn(const NameTable<Enum, N>& table, std::string_view text) {
  for (const auto& [entry, entryName] : table) {
    if (entryName == text) return entry;
  }
  return std::nullopt;
}

// The field's value when `key` holds text naming a value, `fallback` otherwise.
template <typename Enum>
Enum fieldOr(const Json& object, const char* key, Enum fallback) {
  auto it = object.find(key);
  // The type test comes before get_ref, which throws when the stored value is not a string.
  if (it == object.end() || !it->is_string()) return fallback;
  return fromName<Enum>(it->get_ref<const std::string&>()).value_or(fallback);
}

}  // namespace

std::string_view name(ThemeMode value) { return nameIn(kThemeModeNames, value); }
std::string_view name(ColorTheme value) { return nameIn(kColorThemeNames, value); }
std::string_view name(FontOption value) { return nameIn(kFontOptionNames, value); }

template <>
std::optional<ThemeMode> fromName<ThemeMode>(std::string_view text) {
  return valueIn(kThemeModeNames, text);
}
template <>
std::optional<ColorTheme> fromName<ColorTheme>(std::string_view text) {
  return valueIn(kColorThemeNames, text);
}
template <>
std::optional<FontOption> fromName<FontOption>(std::string_view text) {
  return valueIn(kFontOptionNames, text);
}

// checkpointMinutes is copied without being matched to kCheckpointIntervals: a 30 set here would
// be written by toJson but read back as 15.
AppPreferences AppPreferences::copyWith(const Changes& changes) const {
  return AppPreferences{
      .themeMode = changes.themeMode.value_or(themeMode),
      .colorTheme = changes.colorTheme.value_or(colorTheme),
      .font = changes.font.value_or(font),
      .desktopNotifications = changes.desktopNotifications.value_or(desktopNotifications),
      .checkpointMinutes = changes.checkpointMinutes.value_or(checkpointMinutes),
      .copyAfterCommit = changes.copyAfterCommit.value_or(copyAfterCommit),
  };
}

// Compares in the wide type before narrowing: 4294967311 cut to 32 bits would pass for 15, but
// here it matches no choice. 0 is a real choice and is returned as such, while 30 gives 15.
int checkpointIntervalOr(long long minutes) {
  for (const int choice : kCheckpointIntervals) {
    if (choice == minutes) return choice;
  }
  return kCheckpointIntervals[0];
}

namespace {

int checkpointMinutesIn(const Json& json) {
  const auto found = json.find("checkpoint_minutes");
  // A fractional number such as 5.0 is not an integer to this test and gives the default.
  if (found == json.end() || !found->is_number_integer()) return kDefaultAppPreferences.checkpointMinutes;
  return checkpointIntervalOr(found->get<std::int64_t>());
}

// No conversion is made: 1 or "true" gives the fallback.
bool switchIn(const Json& json, const char* key, bool fallback) {
  const auto found = json.find(key);
  return found != json.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

}  // namespace

AppPreferences AppPreferences::fromJson(const Json& json) {
  if (!json.is_object()) return kDefaultAppPreferences;
  return AppPreferences{
      .themeMode = fieldOr(json, "theme_mode", kDefaultAppPreferences.themeMode),
      .colorTheme = fieldOr(json, "color_theme", kDefaultAppPreferences.colorTheme),
      .font = fieldOr(json, "font", kDefaultAppPreferences.font),
      .desktopNotifications = switchIn(json, "desktop_notifications", kDefaultAppPreferences.desktopNotifications),
      .checkpointMinutes = checkpointMinutesIn(json),
      .copyAfterCommit = switchIn(json, "copy_after_commit", kDefaultAppPreferences.copyAfterCommit),
  };
}

Json AppPreferences::toJson() const {
  Json json = Json::object();
  json["theme_mode"] = name(themeMode);
  json["color_theme"] = name(colorTheme);
  json["font"] = name(font);
  // An absent key reads back as the default, so writing a switch only when it is on relies on that
  // default being false; otherwise turning it off would be lost.
  if (desktopNotifications) json["desktop_notifications"] = true;
  if (checkpointMinutes != kDefaultAppPreferences.checkpointMinutes) json["checkpoint_minutes"] = checkpointMinutes;
  if (copyAfterCommit) json["copy_after_commit"] = true;
  return json;
}

}  // namespace kivo

// From the lowest bit: font 0-2, colour theme 3-5, theme mode 6-8, notifications 9, minutes 10-16,
// copy after commit 17. The seven bits for minutes hold up to 127, enough for the largest choice,
// 60. The defaults hash to 15 << 10 = 15360.
std::size_t std::hash<kivo::AppPreferences>::operator()(const kivo::AppPreferences& value) const noexcept {
  // Each enumeration has fewer than 8 values: three bits per field.
  return (static_cast<std::size_t>(value.copyAfterCommit) << 17) |
         (static_cast<std::size_t>(value.checkpointMinutes) << 10) |
         (static_cast<std::size_t>(value.desktopNotifications) << 9) |
         (static_cast<std::size_t>(value.themeMode) << 6) | (static_cast<std::size_t>(value.colorTheme) << 3) |
         static_cast<std::size_t>(value.font);
}
