import QtQuick
import QtTest
import Kivo
import KivoTest

// The commit dialog on its own: no scan yet, every change excluded, a file
// appearing after the dialog opened, and a failing commit.
TestCase {
    id: testCase
    name: "CommitDialog"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: dialogComponent
        CommitDialog {}
    }
    Component {
        id: watchComponent
        ProjectWatchController {}
    }

    function inDialog(dialog, name) {
        return findChild(dialog.contentItem, name) ?? findChild(dialog.footer, name)
    }

    // The summary of a fresh scan of the project's working folder.
    function scanned(project) {
        const watch = createTemporaryObject(watchComponent, testCase, { "projectId": project.id })
        watch.rescan()
        tryCompare(watch, "hasSummary", true)
        return watch.summary
    }

    function openDialog(project, summary) {
        const dialog = dialogComponent.createObject(testCase, { "project": project, "summary": summary })
        dialog.open()
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function init() {
        Notices.dismiss()
    }

    function test_without_a_scan_nothing_can_be_committed() {
        const project = TestProjects.create("NoScan", { "readme.txt": "hello" })
        const dialog = openDialog(project, undefined)
        compare(inDialog(dialog, "changesHeading").text, "Detected changes (0)")
        verify(inDialog(dialog, "noChanges").visible)
        verify(!inDialog(dialog, "commitButton").enabled)
        dialog.close()
    }

    function test_rows_by_path_and_select_all_or_none() {
        const project = TestProjects.create("Sorted", { "m.txt": "m", "z.txt": "z" })
        TestProjects.write(project.path, "z.txt", "changed")   // modified
        TestProjects.write(project.path, "a.txt", "new")       // added
        TestProjects.remove(project.path, "m.txt")             // deleted
        const dialog = openDialog(project, scanned(project))
        const list = inDialog(dialog, "changeList")
        const paths = () => Array.from({ length: list.count }, (_, row) => list.itemAtIndex(row).title)
        compare(paths(), ["a.txt", "m.txt", "z.txt"])

        mouseClick(inDialog(dialog, "selectNoneButton"))
        compare(dialog.changes.excludedPaths(), ["a.txt", "m.txt", "z.txt"])
        verify(!list.itemAtIndex(1).checked)
        mouseClick(inDialog(dialog, "selectAllButton"))
        compare(dialog.changes.excludedPaths(), [])
        verify(list.itemAtIndex(1).checked)
        dialog.close()
    }

    function test_every_change_excluded_then_a_new_file() {
        const project = TestProjects.create("Excluded", { "readme.txt": "hello" })
        TestProjects.write(project.path, "a.txt", "a")
        TestProjects.write(project.path, "b.txt", "b")
        const dialog = openDialog(project, scanned(project))
        mouseClick(inDialog(dialog, "change:a.txt"))
        mouseClick(inDialog(dialog, "change:b.txt"))
        dialog.messageField.text = "Nothing left"
        verify(inDialog(dialog, "commitButton").enabled, "still enabled with every row unchecked")

        mouseClick(inDialog(dialog, "commitButton"))
        tryCompare(dialog, "busy", false)
        tryCompare(inDialog(dialog, "filesError"), "text",
                   "There are no selected changes left to commit. Scan again and try once files change.")
        verify(dialog.opened)
        compare(TestProjects.versions(project.id).length, 1)

        // Checking a row clears the error; a file that appeared meanwhile is committed alone.
        mouseClick(inDialog(dialog, "change:a.txt"))
        mouseClick(inDialog(dialog, "change:a.txt"))
        compare(inDialog(dialog, "filesError").visible, false)
        TestProjects.write(project.path, "late.txt", "late")
        mouseClick(inDialog(dialog, "commitButton"))
        tryVerify(() => !dialog || !dialog.opened, 5000)
        const entry = TestProjects.history(project.id)[0]
        compare(entry.message, "Committed v1.0.1: Nothing left")
        compare(entry.metadata.excluded_files, ["b.txt", "a.txt"])
        const committed = TestProjects.versions(project.id)[1]
        compare(committed.fileCount, 2, "readme.txt and late.txt")
    }

    function test_missing_current_snapshot_is_reported() {
        const project = TestProjects.create("Broken", { "readme.txt": "hello" })
        TestProjects.write(project.path, "a.txt", "a")
        const dialog = openDialog(project, scanned(project))
        verify(TestVault.remove("projects/" + project.id + "/versions/1.0.0"))
        dialog.messageField.text = "Try"
        mouseClick(inDialog(dialog, "commitButton"))
        // Said inside the dialog, above its buttons, where the user is looking.
        tryCompare(dialog, "errorText", "Commit failed: Bad state: The current snapshot is unavailable. "
                                        + "Run an integrity check before committing.")
        verify(findChild(dialog.footer, "dialogError").visible)
        verify(dialog.opened, "the dialog stays open for a retry")
        verify(!dialog.busy)
        compare(dialog.messageField.text, "Try")
        dialog.close()
    }
}
