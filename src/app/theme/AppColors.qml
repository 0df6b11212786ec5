pragma Singleton
import QtQuick

// The fixed colour tables: one accent and secondary pair per colour theme,
// the neutral colours of the two brightnesses, and the colours whose meaning
// is the same on every screen. Theme picks the ones in force from here.
QtObject {
    // Accent and secondary colour of each colour theme, keyed by its stored
    // name, in the settings screen's order. Where the accent would stand out
    // less than 3:1 from one brightness's background, that brightness
    // ("light" or "dark") has its own accent, and its own colour of text on
    // the accent where white would not read. "info" replaces the information
    // colour where it would look like the accent.
    readonly property var accentPairs: ({
        "orange": { "accent": "#FF6B35", "secondary": "#00C2A8", "light": { "accent": "#E8582A" } },
        "ocean": { "accent": "#2563EB", "secondary": "#06B6D4", "info": "#0D9488" },
        "forest": { "accent": "#16A34A", "secondary": "#84CC16", "light": { "accent": "#138A3F" } },
        "violet": { "accent": "#7C3AED", "secondary": "#D946EF" },
        "sunset": { "accent": "#F97316", "secondary": "#EC4899", "light": { "accent": "#EA580C" } },
        "monochrome": { "accent": "#111827", "secondary": "#6B7280",
                        "dark": { "accent": "#E5E7EB", "secondary": "#9CA3AF", "textOnAccent": "#111827" } }
    })

    // Neutral colours of each brightness. `shadow` is the hard offset shadow
    // of buttons, cards and the splash logo.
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

    // The accent, secondary, text-on-accent and information colours of a
    // colour theme in a brightness; an unknown name gets the orange ones.
    function pair(colorTheme, dark) {
        const pair = accentPairs[colorTheme] ?? accentPairs.orange
        const own = (dark ? pair.dark : pair.light) ?? {}
        return { "accent": own.accent ?? pair.accent, "secondary": own.secondary ?? pair.secondary,
                 "textOnAccent": own.textOnAccent ?? textOnAccent, "info": pair.info ?? info }
    }

    // The same in both brightnesses.
    readonly property color primary: "#2D2D2D"      // outline of raised buttons
    readonly property color error: "#EF4444"        // errors, overdue, removed lines
    readonly property color warning: "#F59E0B"      // uncommitted changes, upcoming deadlines
    readonly property color success: "#22C55E"      // clean state, completion, added lines
    readonly property color info: "#3B82F6"         // neutral information
    readonly property color danger: "#DC2626"       // destructive buttons
    readonly property color textOnAccent: "#FFFFFF"     // text and icons on accent, danger and badges
    readonly property color windowCloseIcon: "#F87171"  // the title bar's close cross, a light red
}
