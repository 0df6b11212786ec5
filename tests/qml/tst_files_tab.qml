import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "FilesTab"
    width: 1100
    height: 700
    visible: true
    when: windowShown

    Component {
        id: tabComponent
        FilesTab {
            width: testCase.width
            height: testCase.height
        }
    }

    // A folder of sample files kept beside this test.
    readonly property string fixture: decodeURIComponent(Qt.resolvedUrl("files_tab_fixture").toString().replace("file://", ""))
    readonly property var fixtureFiles: ["Zulu.txt", "apple.txt", "binary.bin", "docs/notes.md", "empty.txt", "latin1.txt"]

    function openTab() {
        const tab = createTemporaryObject(tabComponent, testCase,
                                          { "project": { "id": "files-fixture", "path": testCase.fixture } })
        tryCompare(tab.files, "count", fixtureFiles.length)
        tryCompare(tab.files, "loading", false)
        tryCompare(tab, "versionsRead", true)
        return tab
    }

    function listed(tab) {
        const paths = []
        for (let row = 0; row < tab.files.count; ++row) paths.push(tab.files.pathAt(row))
        return paths
    }

    function messageOf(tab) {
        const message = findChild(tab, "previewMessage")
        return message.visible ? message.text : null
    }

    function test_working_list_sorts_by_character_code() {
        const tab = openTab()
        compare(listed(tab), fixtureFiles)
        compare(findChild(tab, "fileCount").text, "6")
        compare(messageOf(tab), "Select a file to preview its contents.")
        verify(!findChild(tab, "readOnlyChip").visible)
    }

    function test_preview_messages_data() {
        return [
            { tag: "text", path: "docs/notes.md", text: "# Notes\n\nHello from the fixture.\n", message: null },
            { tag: "empty file", path: "empty.txt", text: "", message: null },
            { tag: "zero byte at the end", path: "binary.bin", text: null,
              message: "Binary file\nThis file cannot be previewed as text." },
            { tag: "latin-1", path: "latin1.txt", text: null, message: "Unreadable file\nThe file is not valid UTF-8 text." },
            { tag: "gone since listed", path: "gone.txt", text: null, message: "This file is no longer available." }
        ]
    }

    function test_preview_messages(data) {
        const tab = openTab()
        tab.openFile(data.path)
        tryCompare(tab, "previewLoading", false)
        compare(tab.previewText, data.text)
        compare(messageOf(tab), data.message)
        compare(findChild(tab, "previewText").visible, data.text !== null)
        if (data.message !== null) {
            const message = findChild(tab, "previewMessage")
            compare(message.heading, data.message.split("\n")[0])
        }
    }

    function test_clicking_a_row_selects_and_previews_it() {
        const tab = openTab()
        const row = tab.fileList.itemAtIndex(3)
        mouseClick(row)
        compare(tab.selectedFile, "docs/notes.md")
        verify(row.selected)
        tryCompare(tab, "previewText", "# Notes\n\nHello from the fixture.\n")
    }

    function test_only_the_latest_opening_fills_the_preview() {
        const tab = openTab()
        tab.openFile("binary.bin")
        tab.openFile("latin1.txt")
        tab.openFile("docs/notes.md")
        compare(tab.openCounter, 3)
        tryCompare(tab, "previewLoading", false)
        wait(100)  // the two earlier readings have arrived by now, and were dropped
        compare(tab.previewText, "# Notes\n\nHello from the fixture.\n")
        compare(tab.previewMessage, null)
        compare(tab.selectedFile, "docs/notes.md")
    }

    function test_versions_menu_and_a_version_without_record() {
        const tab = openTab()
        tab.versions = ["1.0.0", "1.1.0"]
        compare(tab.menuEntries.map(entry => entry.text),
                ["Current working tree", "Snapshot  •  v1.1.0", "Snapshot  •  v1.0.0"])
        tab.openFile("apple.txt")
        tryCompare(tab, "previewLoading", false)

        tab.openFile("docs/notes.md")  // still being read when the version changes
        tab.versionMenu.activated(2)
        compare(tab.chosenVersion, "1.0.0")
        compare(tab.selectedFile, "")
        compare(tab.previewText, null)
        verify(findChild(tab, "readOnlyChip").visible)
        tryCompare(tab.files, "count", 0)
        tryVerify(() => findChild(tab, "noFiles").visible)
        compare(tab.previewText, null, "the preview of the list left behind is dropped")

        tab.versionMenu.activated(0)
        tryCompare(tab.files, "count", fixtureFiles.length)
        verify(!findChild(tab, "readOnlyChip").visible)
    }

    // "Show ignored files" lists what the ignore rules leave out, greyed and
    // named as ignored; a snapshot has none to show.
    function test_show_ignored_files_lists_them_greyed() {
        const project = TestProjects.create("Ignored" + Date.now(),
                                            { "report.md": "r", "run.log": "l", "build/out.pdf": "p" })
        const tab = createTemporaryObject(tabComponent, testCase, { "project": project })
        tryCompare(tab.files, "count", 1)
        const toggle = findChild(tab, "showIgnoredFiles")
        verify(toggle.visible)
        compare(toggle.Accessible.name, "Show ignored files")
        mouseClick(toggle)
        tryCompare(tab.files, "count", 3)
        tryCompare(tab.files, "loading", false)
        compare(listed(tab), ["build/out.pdf", "report.md", "run.log"])
        tryVerify(() => tab.fileList.itemAtIndex(2) !== null)
        compare([0, 1, 2].map(row => tab.fileList.itemAtIndex(row).ignored), [true, false, true])
        compare(tab.fileList.itemAtIndex(0).Accessible.name, "build/out.pdf, ignored")
        mouseClick(toggle)
        tryCompare(tab.files, "count", 1)
        tryCompare(tab, "versionsRead", true)
        tab.choose("1.0.0")
        verify(!toggle.visible)
    }

    SignalSpy { id: restoreSpy; signalName: "restoreRequested" }
    SignalSpy { id: compareSpy; signalName: "compareRequested" }

    // "Find in versions" lists the versions where a file appeared or changed;
    // a run opens that version's copy, which can then be compared or restored.
    function test_find_in_versions_opens_a_stored_copy() {
        const project = TestProjects.create("Find" + Date.now(), { "a.txt": "one\n", "b.txt": "b\n" })
        TestProjects.write(project.path, "b.txt", "b2\n")
        TestProjects.commit(project.id, "b changes")
        TestProjects.write(project.path, "a.txt", "two\n")
        TestProjects.commit(project.id, "a changes")
        const tab = createTemporaryObject(tabComponent, testCase, { "project": project })
        restoreSpy.target = tab
        compareSpy.target = tab
        restoreSpy.clear()
        compareSpy.clear()

        const field = findChild(tab, "findField")
        field.text = "a.txt"
        tryVerify(() => tab.foundRows.length > 0 && !tab.finding, 5000)
        compare(tab.foundRows.map(row => row.kind === "path" ? row.path : row.text),
                ["a.txt", "v1.0.0 \u2013 v1.0.1 (2 versions)", "v1.0.2"])
        verify(findChild(tab, "foundList").visible)
        verify(!tab.fileList.visible)

        // The first run opens v1.0.0's copy.
        const list = findChild(tab, "foundList")
        tryVerify(() => list.itemAtIndex(1) !== null && list.itemAtIndex(1).item !== null)
        mouseClick(list.itemAtIndex(1).item)
        compare(tab.chosenVersion, "1.0.0")
        compare(tab.selectedFile, "a.txt")
        tryCompare(tab, "previewText", "one\n")
        waitForItemPolished(findChild(tab, "fileActions"))  // Compare and Restore have just been shown
        mouseClick(findChild(tab, "restoreFileButton"))
        compare(restoreSpy.count, 1)
        compare(Array.from(restoreSpy.signalArguments[0]), ["1.0.0", "a.txt"])
        mouseClick(findChild(tab, "compareFileButton"))
        compare(Array.from(compareSpy.signalArguments[0]), ["1.0.0", "a.txt"])

        field.text = "*.md"
        tryVerify(() => findChild(tab, "findMessage").visible, 5000)
        compare(findChild(tab, "findMessage").text, "No version holds a matching file.")
        field.text = ""
        tryVerify(() => tab.fileList.visible)
    }
}
