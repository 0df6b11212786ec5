pragma Singleton
import QtQuick
import Kivo

// Colours and fonts of the interface, following the shared preferences.
// Every colour and font on screen comes from here; a change of brightness or
// colour theme fades every colour over `colorAnimationDuration`.
QtObject {
    id: theme

    // Accent and secondary colour of each colour theme, keyed by its stored name.
    readonly property var accentPairs: ({
        "orange": { "accent": "#FF6B35", "secondary": "#00C2A8" },
        "ocean": { "accent": "#2563EB", "secondary": "#06B6D4" },
        "forest": { "accent": "#16A34A", "secondary": "#84CC16" },
        "violet": { "accent": "#7C3AED", "secondary": "#D946EF" },
        "sunset": { "accent": "#F97316", "secondary": "#EC4899" },
        "monochrome": { "accent": "#111827", "secondary": "#6B7280" }
    })

    // Neutral colours of the two brightnesses.
    readonly property var neutrals: ({
        "light": {
            "background": "#F5F0E8", "surface": "#FFFFFF", "raisedSurface": "#F0EBE3", "ink": "#1A1A1A",
            "text": "#1A1A1A", "textSecondary": "#4A4A4A", "textTertiary": "#6B6B6B", "shadow": "#1A1A1A"
        },
        "dark": {
            "background": "#121212", "surface": "#1E1E1E", "raisedSurface": "#2A2A2A", "ink": "#E8E0D5",
            "text": "#F5F0E8", "textSecondary": "#C8C0B4", "textTertiary": "#9A9288", "shadow": "#000000"
        }
    })

    // Font family of each font option, keyed by its stored name; missing
    // families are mapped to the platform's own at start-up.
    readonly property var fontFamilies: ({ "system": "Segoe UI", "serif": "Georgia", "mono": "Consolas" })

    readonly property bool dark: AppPreferencesState.effectiveDark
    readonly property int colorAnimationDuration: 200
    readonly property var _neutral: dark ? neutrals.dark : neutrals.light
    readonly property var _pair: accentPairs[AppPreferencesState.colorTheme] ?? accentPairs.orange

    property color background: _neutral.background
    property color surface: _neutral.surface
    property color raisedSurface: _neutral.raisedSurface
    property color ink: _neutral.ink
    property color text: _neutral.text
    property color textSecondary: _neutral.textSecondary
    property color textTertiary: _neutral.textTertiary
    property color shadow: _neutral.shadow
    property color accent: _pair.accent
    property color secondary: _pair.secondary

    Behavior on background { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on surface { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on raisedSurface { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on ink { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on text { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on textSecondary { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on textTertiary { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on shadow { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on accent { ColorAnimation { duration: theme.colorAnimationDuration } }
    Behavior on secondary { ColorAnimation { duration: theme.colorAnimationDuration } }

    // Colours with one meaning on every screen, the same in both brightnesses.
    readonly property color error: "#EF4444"
    readonly property color warning: "#F59E0B"
    readonly property color success: "#22C55E"
    readonly property color info: "#3B82F6"
    readonly property color primary: "#2D2D2D"

    readonly property string fontFamily: fontFamilies[AppPreferencesState.font] ?? fontFamilies.system
    readonly property string iconFontFamily: "Material Icons"
}
