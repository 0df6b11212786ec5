pragma Singleton
import QtQuick
import Kivo

// Colours, fonts and outline metrics of the interface, following the shared
// preferences. Every colour and font on screen comes from here (text styles
// from AppTypography); a change of brightness or colour theme fades every
// colour over `colorAnimationDuration`.
QtObject {
    id: theme

    readonly property bool dark: AppPreferencesState.effectiveDark
    readonly property int colorAnimationDuration: 200
    readonly property var _neutral: dark ? AppColors.neutrals.dark : AppColors.neutrals.light
    readonly property var _pair: AppColors.pair(AppPreferencesState.colorTheme, dark)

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
    readonly property color error: AppColors.error
    readonly property color warning: AppColors.warning
    readonly property color success: AppColors.success
    readonly property color info: _pair.info
    readonly property color primary: AppColors.primary
    readonly property color danger: AppColors.danger
    property color textOnAccent: _pair.textOnAccent
    readonly property color windowCloseIcon: AppColors.windowCloseIcon

    // Lines: outlines and dividers are ink; the shell's frame lines are the
    // primary text at 22 %.
    readonly property color divider: ink
    readonly property color frameLine: tint(text, 0.22)
    // Black at 26 %, two pixels below the title bar.
    readonly property color titleBarShadow: "#42000000"

    // `color` with its alpha replaced by `alpha` (0 to 1).
    function tint(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha)
    }

    // Corner radii and outline widths of the hard-edged look.
    readonly property real radius: 4          // buttons, inputs, chips, tooltips, list rows
    readonly property real cardRadius: 8      // cards and dialogs
    readonly property real outline: 2         // cards, inputs, buttons, tooltips
    readonly property real focusOutline: 3    // a focused input
    readonly property real dialogOutline: 3
    readonly property real thinOutline: 1.5   // chips, dividers, frame lines
    readonly property real buttonShadowOffset: 3
    readonly property real cardShadowOffset: 5
    readonly property int iconSize: 22

    // Font family of each font option, keyed by its stored name. A family the
    // machine lacks is mapped to its own sans-serif, serif or monospace
    // family at start-up (installAppFonts).
    readonly property var fontFamilies: ({ "system": "Segoe UI", "serif": "Georgia", "mono": "Consolas" })
    readonly property string fontFamily: fontFamilies[AppPreferencesState.font] ?? fontFamilies.system
    readonly property string iconFontFamily: "Material Icons"
}
