pragma Singleton
import QtQuick

// The named text styles. Each is an object { font, lineHeight }: the font
// (family of the user's font option, monospace for the mono styles, weight,
// pixel size, letter spacing) and
// the line height in pixels (size × the style's height factor), for
// `lineHeightMode: Text.FixedHeight`. AppText applies both. The styles carry
// no colour. Every style follows a change of the font option at once.
QtObject {
    id: typography

    // The family of the user's font option.
    readonly property string family: Theme.fontFamily

    readonly property var displayLarge: style(700, 48, 1.1, -1.5)
    readonly property var displayMedium: style(700, 36, 1.15, -1.0)
    readonly property var displaySmall: style(700, 28, 1.2, -0.5)
    readonly property var headlineLarge: style(700, 24, 1.25, -0.3)
    readonly property var headlineMedium: style(600, 20, 1.3, -0.2)
    readonly property var headlineSmall: style(600, 18, 1.35, 0)
    readonly property var titleLarge: style(600, 16, 1.4, 0)
    readonly property var titleMedium: style(600, 14, 1.4, 0)
    readonly property var titleSmall: style(600, 13, 1.4, 0)
    readonly property var bodyLarge: style(400, 16, 1.5, 0)
    readonly property var bodyMedium: style(400, 14, 1.5, 0)
    readonly property var bodySmall: style(400, 12, 1.45, 0)
    readonly property var labelLarge: style(600, 14, 1.3, 0.2)
    readonly property var labelMedium: style(600, 12, 1.3, 0.3)
    readonly property var labelSmall: style(600, 11, 1.3, 0.4)
    readonly property var button: style(700, 14, 1.2, 0.3)
    readonly property var overline: style(700, 10, 1.2, 1.2)
    // Code and file contents: always the monospace family, whatever the font option.
    readonly property var mono: style(500, 13, 1.4, 0, Theme.fontFamilies.mono)
    readonly property var monoSmall: style(500, 11, 1.35, 0, Theme.fontFamilies.mono)

    // A style of the current family (or of `family`); screens with a one-off
    // size use it too.
    function style(weight, size, height, letterSpacing, family) {
        return {
            "font": Qt.font({ "family": family ?? typography.family, "weight": weight, "pixelSize": size,
                              "letterSpacing": letterSpacing }),
            "lineHeight": size * height
        }
    }
}
