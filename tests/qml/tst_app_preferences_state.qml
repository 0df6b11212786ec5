import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    name: "AppPreferencesState"

    SignalSpy { id: savedSpy; target: AppPreferencesState; signalName: "saved" }
    SignalSpy { id: failedSpy; target: AppPreferencesState; signalName: "saveFailed" }

    function init() {
        AppPreferencesState.savePreferences("light", "orange", "system")
        savedSpy.wait(3000)
        savedSpy.clear()
        failedSpy.clear()
    }

    function settingsText() {
        return JSON.stringify(JSON.parse(TestVault.readText("settings.json")))
    }

    function test_save_applies_at_once_then_writes_the_file() {
        AppPreferencesState.savePreferences("dark", "ocean", "serif")
        verify(AppPreferencesState.effectiveDark)
        compare(AppPreferencesState.themeMode, "dark")
        compare(AppPreferencesState.colorTheme, "ocean")
        compare(AppPreferencesState.font, "serif")
        compare(Theme.fontFamily, "Georgia")
        tryVerify(function() { return Qt.colorEqual(Theme.background, "#121212") && Qt.colorEqual(Theme.accent, "#2563EB") },
                  1000, "the theme follows within its 200 ms animation")

        savedSpy.wait(3000)
        compare(settingsText(), '{"theme_mode":"dark","color_theme":"ocean","font":"serif"}')
        verify(TestVault.listTemporaries().length === 0)
    }

    function test_quick_saves_end_with_the_last_one() {
        AppPreferencesState.savePreferences("dark", "forest", "mono")
        AppPreferencesState.savePreferences("system", "violet", "serif")
        AppPreferencesState.savePreferences("light", "monochrome", "mono")
        tryCompare(savedSpy, "count", 3, 3000)
        compare(failedSpy.count, 0)
        compare(settingsText(), '{"theme_mode":"light","color_theme":"monochrome","font":"mono"}')
    }

    function test_failed_save_keeps_the_new_appearance_and_reports() {
        const before = TestVault.readText("settings.json")
        // A folder where the vault's lock file belongs: the save cannot begin.
        TestVault.remove(".locks/vault.lock")
        verify(TestVault.makeDirectory(".locks/vault.lock"))
        AppPreferencesState.savePreferences("dark", "sunset", "system")
        failedSpy.wait(3000)
        TestVault.remove(".locks/vault.lock")
        verify(failedSpy.signalArguments[0][0].length > 0)
        compare(savedSpy.count, 0)
        verify(AppPreferencesState.effectiveDark)
        compare(AppPreferencesState.colorTheme, "sunset")
        compare(TestVault.readText("settings.json"), before)
    }

    function test_labels_and_icon_font() {
        compare(AppPreferencesState.colorThemeOptions.map(function(o) { return o.label }),
                ["Energetic Orange", "Ocean Blue", "Forest Green", "Electric Violet", "Sunset Coral", "Monochrome"])
        compare(AppPreferencesState.fontOptions.map(function(o) { return o.name }), ["system", "serif", "mono"])
        verify(Qt.fontFamilies().indexOf(Theme.iconFontFamily) >= 0, "the embedded icon font is loaded")
    }
}
