import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "SettingsPage"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }

    SignalSpy { id: savedSpy; target: AppPreferencesState; signalName: "saved" }

    function init() {
        TestProjects.reset()
        Notices.dismiss()
        AppPreferencesState.savePreferences("light", "orange", "system")
        savedSpy.wait(3000)
        savedSpy.clear()
    }

    function openSettings(width) {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/settings" })
        if (width !== undefined)
            router.width = width
        return router.currentItem
    }

    function test_choosing_dark_restyles_at_once_and_is_saved() {
        const page = openSettings()
        const row = findChild(page, "themeModeRow")
        compare(row.comboBox.displayText, "Light")
        compare(row.comboBox.textAt(2), "Dark")

        row.comboBox.activated(2)
        verify(AppPreferencesState.effectiveDark, "the change applies before it is written")
        tryVerify(function() { return Qt.colorEqual(Theme.background, "#121212") }, 1000)
        compare(row.comboBox.displayText, "Dark")

        savedSpy.wait(3000)
        compare(JSON.parse(TestVault.readText("settings.json")),
                { "theme_mode": "dark", "color_theme": "orange", "font": "system" })
    }

    function test_other_rows_replace_only_their_field() {
        const page = openSettings()
        const colors = findChild(page, "colorThemeRow").comboBox
        compare(colors.textAt(1), "Ocean Blue")
        colors.activated(1)
        const fonts = findChild(page, "fontRow").comboBox
        compare(fonts.textAt(1), "System Serif")
        fonts.activated(1)
        tryCompare(savedSpy, "count", 2, 3000)
        compare(JSON.parse(TestVault.readText("settings.json")),
                { "theme_mode": "light", "color_theme": "ocean", "font": "serif" })
        compare(Theme.fontFamily, "Georgia")
    }

    function test_dropdown_rows_stack_when_narrow_data() {
        return [
            { tag: "wide", width: 1280, sideBySide: true },
            { tag: "narrow", width: 520, sideBySide: false }
        ]
    }

    function test_dropdown_rows_stack_when_narrow(data) {
        const row = findChild(openSettings(data.width), "themeModeRow")
        waitForRendering(row)
        compare(row.sideBySide, data.sideBySide)
        const label = findChild(row, "label")
        if (data.sideBySide) {
            compare(row.comboBox.width, 280)
            verify(row.comboBox.x > label.x + label.width)
        } else {
            verify(row.comboBox.y >= label.y + label.height, "the drop-down sits below its label")
        }
    }

    function test_vault_usage_is_shown() {
        const page = openSettings()
        const usage = findChild(page, "usageText")
        tryVerify(function() { return usage.visible }, 5000)
        verify(!findChild(page, "usageProgress").visible)
        verify(/^\d+(\.\d)? (B|KB|MB) used by the local Kivo vault\.$/.test(usage.text), usage.text)
    }

    // Removes project `id` from the vault and waits until the list is empty.
    function forget(id) {
        TestVault.remove("projects/" + id)
        TestVault.remove("index.json")
        const projects = Providers.projects
        projects.invalidate()
        tryVerify(function() { return !projects.loading && !projects.reloading && projects.value.length === 0 }, 5000)
    }

    function test_import() {
        const id = TestProjects.create("Shared").id
        const archive = TestProjects.folder("exports") + "/shared.kivo.zip"
        TestProjects.exportProject(id, archive)
        const page = openSettings()

        page.importArchive(archive)
        tryCompare(Notices, "text", "Import failed: Exception: A project with this id already exists.", 5000)

        // Gone from the vault, the project comes back from its archive and is listed at once.
        forget(id)
        const projects = Providers.projects
        const usage = findChild(page, "usageText")
        tryVerify(() => usage.visible, 5000)
        const usageBefore = usage.text
        page.importArchive(archive, { "adoptExistingFolder": true })
        tryCompare(Notices, "text", "Imported project Shared.", 5000)
        // The vault's size is measured again.
        tryVerify(() => usage.visible && usage.text !== usageBefore, 5000, usage.text)
        tryVerify(function() { return !projects.reloading && projects.value.length === 1 && projects.value[0].id === id },
                  5000)

        // A cancelled dialog imports nothing.
        Notices.dismiss()
        page.importArchive("")
        wait(100)
        compare(Notices.text, "")
    }

    function test_import_asks_which_folder_to_track_data() {
        return [
            { tag: "cancel", button: "cancelButton", tracked: "" },
            { tag: "adopt", button: "adoptButton", tracked: "Busy" },
            { tag: "another folder", button: "useFolderButton", browse: "Elsewhere", tracked: "Elsewhere" }
        ]
    }

    function test_import_asks_which_folder_to_track(data) {
        const id = TestProjects.create("Busy").id
        const recorded = TestProjects.folder("Busy")  // it holds the project's readme
        const archive = TestProjects.folder("exports") + "/busy.kivo.zip"
        TestProjects.exportProject(id, archive)
        forget(id)
        const page = openSettings()

        page.importArchive(archive)
        tryVerify(function() { const d = findChild(page, "importFolderDialog"); return d !== null && d.opened }, 5000)
        const dialog = findChild(page, "importFolderDialog")
        compare(dialog.field.text, recorded)
        compare(findChild(dialog.contentItem, "messageText").text,
                "The archive's project folder " + recorded + " already exists and holds files. "
                + "Choose a folder for the project, or adopt the existing folder.")
        verify(findChild(dialog.footer, "adoptButton").visible)
        const useFolder = findChild(dialog.footer, "useFolderButton")
        verify(!useFolder.enabled, "the recorded folder is adopted, not chosen")
        dialog.folderChosen("")
        compare(dialog.field.text, recorded, "a cancelled chooser changes nothing")
        if (data.browse !== undefined) {
            dialog.folderChosen(TestProjects.folder(data.browse))
            verify(useFolder.enabled)
        }
        mouseClick(findChild(dialog.footer, data.button))
        tryVerify(function() { return findChild(page, "importFolderDialog") === null }, 5000)

        if (data.tracked === "") {
            wait(200)
            compare(Notices.text, "")
            verify(!TestVault.exists("projects/" + id))
            return
        }
        tryCompare(Notices, "text", "Imported project Busy.", 5000)
        const projects = Providers.projects
        tryVerify(function() { return !projects.reloading && projects.value.length === 1 }, 5000)
        compare(projects.value[0].path, TestProjects.folder(data.tracked))
    }
}
