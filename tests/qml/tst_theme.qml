import QtQuick
import QtTest
import Kivo

TestCase {
    id: testCase
    name: "Theme"
    width: 400
    height: 300
    visible: true
    when: windowShown

    SignalSpy { id: saved; target: AppPreferencesState; signalName: "saved" }

    Component {
        id: fieldComponent
        BrutalTextField { label: "Name" }
    }
    Component {
        id: buttonComponent
        BrutalButton { text: "Go" }
    }

    function apply(mode, colorTheme, font) {
        saved.clear()
        AppPreferencesState.savePreferences(mode, colorTheme, font)
        saved.wait(3000)
    }

    function cleanup() {
        apply("light", "orange", "system")
    }

    function colour(value) {
        return String(Qt.color(value))
    }

    function test_palettes_data() {
        return [
            { tag: "ocean light", theme: "ocean", mode: "light", accent: "#2563eb", secondary: "#06b6d4",
              background: "#f5f0e8", surface: "#ffffff", ink: "#1a1a1a", text: "#1a1a1a" },
            { tag: "ocean dark", theme: "ocean", mode: "dark", accent: "#2563eb", secondary: "#06b6d4",
              background: "#121212", surface: "#1e1e1e", ink: "#e8e0d5", text: "#f5f0e8" },
            { tag: "monochrome light", theme: "monochrome", mode: "light", accent: "#111827", secondary: "#6b7280",
              background: "#f5f0e8", surface: "#ffffff", ink: "#1a1a1a", text: "#1a1a1a" },
            { tag: "monochrome dark", theme: "monochrome", mode: "dark", accent: "#e5e7eb", secondary: "#9ca3af",
              background: "#121212", surface: "#1e1e1e", ink: "#e8e0d5", text: "#f5f0e8" }
        ]
    }

    function test_palettes(data) {
        apply(data.mode, data.theme, "system")
        // Every colour fades for 200 ms; wait until all of them have settled.
        const roles = ["background", "accent", "secondary", "surface", "ink", "text"]
        tryVerify(() => roles.every(role => colour(Theme[role]) === data[role]), 1000,
                  "the theme settles after its 200 ms fade")
        compare(colour(Theme.error), "#ef4444")

        // Controls follow: a raised button is the accent, a focused input is
        // outlined 3 px in the accent and 2 px in ink otherwise.
        const button = createTemporaryObject(buttonComponent, testCase)
        tryVerify(function() { return colour(findChild(button, "box").color) === data.accent }, 500)
        const field = createTemporaryObject(fieldComponent, testCase)
        compare(field.background.border.width, 2)
        compare(colour(field.background.border.color), data.ink)
        field.forceActiveFocus()
        compare(field.background.border.width, 3)
        compare(colour(field.background.border.color), data.accent)
    }

    // WCAG relative luminance and contrast ratio.
    function luminance(c) {
        const channel = function(v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }
    function contrast(a, b) {
        const la = luminance(Qt.color(a)), lb = luminance(Qt.color(b))
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    function test_every_palette_reads_data() {
        const rows = []
        for (const theme of ["orange", "ocean", "forest", "violet", "sunset", "monochrome"])
            for (const mode of ["light", "dark"])
                rows.push({ tag: theme + " " + mode, theme: theme, mode: mode })
        return rows
    }

    // The accent stands out from the background, and the "Important" and
    // "Informational" chips differ in colour.
    function test_every_palette_reads(data) {
        apply(data.mode, data.theme, "system")
        tryVerify(function() {
            return colour(Theme.accent) === colour(AppColors.pair(data.theme, data.mode === "dark").accent)
                   && colour(Theme.background) === colour(AppColors.neutrals[data.mode].background)
        }, 1000)
        verify(contrast(Theme.accent, Theme.background) >= 3, "accent on background " + contrast(Theme.accent, Theme.background))
        const important = Qt.color(NotificationKinds.color("important"))
        const informational = Qt.color(NotificationKinds.color("informational"))
        const distance = Math.hypot(important.r - informational.r, important.g - informational.g,
                                    important.b - informational.b)
        verify(distance > 0.3, "important and informational are " + distance + " apart")
    }

    function test_font_option_restyles_every_text_style() {
        apply("light", "orange", "serif")
        for (const name of ["displayLarge", "headlineMedium", "bodyMedium", "labelSmall", "button"])
            compare(AppTypography[name].font.family, "Georgia", name)
        // Code and file contents stay monospaced whatever the font option.
        for (const name of ["mono", "monoSmall"])
            compare(AppTypography[name].font.family, "Consolas", name)
        compare(AppTypography.button.font.weight, 700)
        compare(AppTypography.button.font.pixelSize, 14)
        compare(AppTypography.bodySmall.lineHeight, 12 * 1.45)
        const field = createTemporaryObject(fieldComponent, testCase)
        compare(field.font.family, "Georgia")
        apply("light", "orange", "mono")
        compare(field.font.family, "Consolas")
    }
}
