#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "core/support/json_fwd.h"

namespace kivo {

// Brightness of the interface: follow the platform, always light, always dark.
enum class ThemeMode { system, light, dark };

// The accent colour pair of the interface.
enum class ColorTheme { orange, ocean, forest, violet, sunset, monochrome };

// The font family of every text style.
enum class FontOption { system, serif, mono };

// The stored name of each value ("system", "ocean", "mono", ...).
std::string_view name(ThemeMode value);
std::string_view name(ColorTheme value);
std::string_view name(FontOption value);

// The value whose name equals `text` exactly (case-sensitive), or nullopt.
// Specialised for ThemeMode, ColorTheme and FontOption.
template <typename Enum>
std::optional<Enum> fromName(std::string_view text);
template <>
std::optional<ThemeMode> fromName<ThemeMode>(std::string_view text);
template <>
std::optional<ColorTheme> fromName<ColorTheme>(std::string_view text);
template <>
std::optional<FontOption> fromName<FontOption>(std::string_view text);

// The choices the settings screen offers, in the order it lists them, with
// the label shown to the user.
inline constexpr std::array<std::pair<ColorTheme, std::string_view>, 6> colorThemeLabels{{
    {ColorTheme::orange, "Energetic Orange"},
    {ColorTheme::ocean, "Ocean Blue"},
    {ColorTheme::forest, "Forest Green"},
    {ColorTheme::violet, "Electric Violet"},
    {ColorTheme::sunset, "Sunset Coral"},
    {ColorTheme::monochrome, "Monochrome"},
}};
inline constexpr std::array<std::pair<FontOption, std::string_view>, 3> fontOptionLabels{{
    {FontOption::system, "System Sans"},
    {FontOption::serif, "System Serif"},
    {FontOption::mono, "System Monospace"},
}};

// How often the desktop app keeps a checkpoint of uncommitted work, in
// minutes; 0 for never. The choices Settings offers, the default first.
inline constexpr std::array<int, 4> kCheckpointIntervals{15, 0, 5, 60};
// `minutes` when it is one of kCheckpointIntervals, else the default.
int checkpointIntervalOr(long long minutes);

// The user's appearance choices, whether deadlines reach the desktop's
// notifications, how often checkpoints are kept and whether each commit is
// copied off-site, stored as "settings.json" in the vault root. An immutable
// value; a default-constructed record is the defaults (system, orange,
// system, no desktop notifications, a checkpoint every 15 minutes, no copy
// after a commit).
struct AppPreferences {
  ThemeMode themeMode = ThemeMode::system;
  ColorTheme colorTheme = ColorTheme::orange;
  FontOption font = FontOption::system;
  bool desktopNotifications = false;
  int checkpointMinutes = kCheckpointIntervals[0];
  bool copyAfterCommit = false;

  // Fields to replace in copyWith; an absent field keeps its value.
  // (Each member is brace-initialised so designated initialisers may name
  // only the values that change.)
  struct Changes {
    std::optional<ThemeMode> themeMode{};
    std::optional<ColorTheme> colorTheme{};
    std::optional<FontOption> font{};
    std::optional<bool> desktopNotifications{};
    std::optional<int> checkpointMinutes{};
    std::optional<bool> copyAfterCommit{};
  };

  // A copy with the given fields replaced.
  AppPreferences copyWith(const Changes& changes) const;

  // Never fails. Each of "theme_mode", "color_theme" and "font" is taken when
  // it is text naming a value exactly, "desktop_notifications" and
  // "copy_after_commit" when they are booleans and "checkpoint_minutes" when it is one of kCheckpointIntervals;
  // a missing key, a value of another type or an unknown name gives
  // that field's default. A value that is not an object gives the defaults.
  static AppPreferences fromJson(const Json& json);

  // {"theme_mode", "color_theme", "font"} in that order, each the value's
  // name, then "desktop_notifications" only when it is on and
  // "checkpoint_minutes" only when it is not the default, then
  // "copy_after_commit" only when it is on (so the file of a
  // user who never changed them is as it always was).
  Json toJson() const;

  bool operator==(const AppPreferences&) const = default;
};

// The defaults: the value before any file is read and the fallback whenever
// the file cannot be used.
inline constexpr AppPreferences kDefaultAppPreferences{};

}  // namespace kivo

template <>
struct std::hash<kivo::AppPreferences> {
  std::size_t operator()(const kivo::AppPreferences& value) const noexcept;
};
