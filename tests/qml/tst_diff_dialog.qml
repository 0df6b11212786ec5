import QtQuick
import QtTest
import Kivo
import KivoTest

// Comparing two states of a project: which files are listed with which
// marks, the side-by-side rows of a line diff, and what stands in for them.
TestCase {
    id: testCase
    name: "DiffDialog"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: dialogComponent
        DiffDialog {}
    }

    // Stands in for the project screen: says yes and keeps the question.
    Item {
        id: screenStub
        property var asked: null
        function confirm(title, message, onAnswer) {
            asked = { "title": title, "message": message }
            onAnswer(true)
        }
    }

    function openDialog(project, from, to) {
        const dialog = dialogComponent.createObject(testCase, {
            "projectId": project.id, "fromVersion": from, "toVersion": to, "screen": screenStub
        })
        dialog.open()
        tryVerify(() => dialog.files.summary !== "", 10000)
        return dialog
    }

    function listed(dialog) {
        const list = findChild(dialog.contentItem, "fileList")
        const files = []
        for (let i = 0; i < dialog.files.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            const row = list.itemAtIndex(i)
            files.push([findChild(row, "mark").text, row.path])
        }
        return files
    }

    function plain(edit) {
        return edit.getText(0, edit.length).replace(/\u00a0/g, " ")
    }

    // Each row as [kind, old number, new number, left text, right text], or
    // [kind, header] for a hunk's header.
    function rowsOf(dialog) {
        const list = findChild(dialog.contentItem, "rowList")
        const rows = []
        for (let i = 0; i < dialog.rows.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            const row = list.itemAtIndex(i)
            rows.push(row.isHunk ? [row.kind, row.header]
                                 : [row.kind, row.oldNumber, row.newNumber, plain(row.leftText), plain(row.rightText)])
        }
        return rows
    }

    function waitForDiff(dialog, path) {
        tryVerify(() => !dialog.rows.loading && dialog.rows.path === path, 10000)
    }

    function test_only_changed_files_with_their_marks_and_counts() {
        const project = TestProjects.create("Marks", {
            "README.md": "r", "a.txt": "a\n", "old.txt": "o", "src/b.txt": "b"
        })
        TestProjects.write(project.path, "a.txt", "a\nb\n")
        TestProjects.write(project.path, "new.txt", "n")
        TestProjects.remove(project.path, "old.txt")
        TestProjects.commit(project.id, "change three")

        const dialog = openDialog(project, "1.0.0", "1.0.1")
        compare(dialog.title, "Compare v1.0.0 \u2192 v1.0.1")
        compare(findChild(dialog.contentItem, "counts").text, "1 added \u00b7 1 modified \u00b7 1 deleted")
        compare(listed(dialog), [["Modified", "a.txt"], ["Added", "new.txt"], ["Deleted", "old.txt"]])
        compare(dialog.errorText, "")
        // The first changed file is shown at once.
        tryCompare(dialog, "selectedFile", "a.txt")

        const toggle = findChild(dialog.contentItem, "showUnchanged")
        compare(toggle.subtitle, "2 unchanged")
        mouseClick(toggle)
        compare(listed(dialog), [["Unchanged", "README.md"], ["Modified", "a.txt"], ["Added", "new.txt"],
                                 ["Deleted", "old.txt"], ["Unchanged", "src/b.txt"]])
        mouseClick(toggle)
        compare(dialog.files.count, 3)

        // A deleted file: every old line removed, nothing on the right.
        dialog.select("old.txt")
        waitForDiff(dialog, "old.txt")
        compare(rowsOf(dialog), [["hunk", "@@ -1 +0,0 @@"], ["removed", 1, 0, "o", ""]])
        dialog.close()
    }

    function test_working_folder_comparison_and_identical_states() {
        const project = TestProjects.create("Working", { "a.txt": "one\n", "b.txt": "same\n" })
        TestProjects.write(project.path, "a.txt", "one\ntwo\n")
        TestProjects.write(project.path, "w.txt", "w\n")

        const dialog = openDialog(project, "1.0.0", "")
        compare(dialog.title, "Compare v1.0.0 \u2192 Working folder")
        compare(listed(dialog), [["Modified", "a.txt"], ["Added", "w.txt"]])
        waitForDiff(dialog, "a.txt")
        compare(rowsOf(dialog), [["hunk", "@@ -1 +1,2 @@"], ["unchanged", 1, 1, "one", "one"], ["added", 0, 2, "", "two"]])
        dialog.close()

        // The same state on both sides: nothing listed, and an unchanged file
        // says so in place of rows.
        const same = openDialog(project, "", "")
        compare(findChild(same.contentItem, "counts").text, "No differences")
        compare(same.files.count, 0)
        same.select("b.txt")
        waitForDiff(same, "b.txt")
        compare(same.rows.count, 0)
        compare(findChild(same.contentItem, "diffMessage").text, "No differences.")
        same.close()
    }

    function test_an_inserted_line_is_one_added_row_and_changed_words_are_marked() {
        const project = TestProjects.create("Insert", {
            "a.txt": "a\nb\nc\nd\ne\nf\ng\nh\n", "s.txt": "the quick fox\n", "bin.dat": "x\u0000y"
        })
        TestProjects.write(project.path, "a.txt", "a\nb\nX\nc\nd\ne\nf\ng\nh\n")
        TestProjects.write(project.path, "s.txt", "the slow fox\n")
        TestProjects.write(project.path, "bin.dat", "x\u0000z")
        TestProjects.commit(project.id, "edit")

        const dialog = openDialog(project, "1.0.0", "1.0.1")
        waitForDiff(dialog, "a.txt")
        // Only the inserted line differs; the lines after it keep their
        // content with numbers one higher on the right.
        compare(rowsOf(dialog), [
            ["hunk", "@@ -1,5 +1,6 @@"],
            ["unchanged", 1, 1, "a", "a"],
            ["unchanged", 2, 2, "b", "b"],
            ["added", 0, 3, "", "X"],
            ["unchanged", 3, 4, "c", "c"],
            ["unchanged", 4, 5, "d", "d"],
            ["unchanged", 5, 6, "e", "e"]
        ])
        compare(findChild(dialog.contentItem, "diffState").text, "\u22120  +1")

        dialog.select("s.txt")
        waitForDiff(dialog, "s.txt")
        compare(rowsOf(dialog), [["hunk", "@@ -1 +1 @@"], ["changed", 1, 1, "the quick fox", "the slow fox"]])
        // Only the differing word sits on the highlight.
        const markedWords = html => {
            const marked = /<span style="background-color:[^"]*">([^<]*)<\/span>/g
            const words = []
            for (let m = marked.exec(html); m !== null; m = marked.exec(html))
                words.push(m[1])
            return words
        }
        const index = dialog.rows.index(1, 0)
        compare(markedWords(dialog.rows.data(index, Qt.UserRole + 5)), ["quick"])
        compare(markedWords(dialog.rows.data(index, Qt.UserRole + 6)), ["slow"])

        mouseClick(findChild(dialog.footer, "copyButton"))
        compare(Notices.text, "Copied 5 lines.")

        dialog.select("bin.dat")
        waitForDiff(dialog, "bin.dat")
        compare(dialog.rows.count, 0)
        compare(findChild(dialog.contentItem, "diffMessage").text, "<binary file>")
        dialog.close()
    }

    function test_long_windows_files_show_whole_numbers_and_single_lines() {
        const lines = count => Array.from({ length: count }, (_, i) => "line " + (i + 1) + "\r\n").join("")
        const project = TestProjects.create("Crlf", { "a.txt": lines(10001) })
        TestProjects.write(project.path, "a.txt", lines(10002))
        TestProjects.commit(project.id, "one more line")

        const dialog = openDialog(project, "1.0.0", "1.0.1")
        waitForDiff(dialog, "a.txt")
        const rows = rowsOf(dialog)
        compare(rows[0], ["hunk", "@@ -9999,3 +9999,4 @@"])
        // No carriage return left to draw as an extra empty line.
        compare(rows[rows.length - 1], ["added", 0, 10002, "", "line 10002"])
        // Five digits fit their column.
        const list = findChild(dialog.contentItem, "rowList")
        list.positionViewAtIndex(dialog.rows.count - 1, ListView.Contain)
        const number = findChild(findChild(list.itemAtIndex(dialog.rows.count - 1), "rightHalf"), "number")
        verify(number.contentWidth <= number.width - number.rightPadding,
               number.contentWidth + " > " + (number.width - number.rightPadding))
        dialog.close()
    }

    function check(dialog, path) {
        const list = findChild(dialog.contentItem, "fileList")
        for (let i = 0; i < dialog.files.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row.path === path) {
                mouseClick(findChild(row, "restoreCheck"))
                return
            }
        }
        fail("no row for " + path)
    }

    function test_restoring_a_checked_file_changes_only_that_file() {
        const project = TestProjects.create("Restore", { "a.txt": "a1\n", "b.txt": "b1\n", "c.txt": "c\n" })
        TestProjects.write(project.path, "a.txt", "a2\n")
        TestProjects.write(project.path, "b.txt", "b2\n")
        TestProjects.commit(project.id, "second")
        TestProjects.write(project.path, "w.txt", "only here\n")
        const entries = TestProjects.history(project.id).length

        const dialog = openDialog(project, "1.0.0", "")
        const restore = findChild(dialog.footer, "restoreButton")
        verify(restore.visible)
        verify(!restore.enabled)
        compare(listed(dialog), [["Modified", "a.txt"], ["Modified", "b.txt"], ["Added", "w.txt"]])
        // Only files the version holds can be checked.
        const list = findChild(dialog.contentItem, "fileList")
        compare([0, 1, 2].map(i => findChild(list.itemAtIndex(i), "restoreCheck").visible), [true, true, false])

        check(dialog, "a.txt")
        compare(dialog.files.checkedPaths, ["a.txt"])
        compare(restore.text, "Restore 1 file from v1.0.0")
        screenStub.asked = null
        mouseClick(restore)
        tryVerify(() => screenStub.asked !== null)
        compare(screenStub.asked.message, "Restoring from v1.0.0 changes 1 working file. What it replaces is "
                                          + "backed up first; other files stay as they are.")
        // a.txt held the current version: nothing to back up.
        tryCompare(Notices, "text", "Restored 1 file from v1.0.0.")
        compare(TestProjects.read(project.path, "a.txt"), "a1\n")
        compare(TestProjects.read(project.path, "b.txt"), "b2\n")
        compare(TestProjects.read(project.path, "w.txt"), "only here\n")
        const history = TestProjects.history(project.id)
        compare(history.length, entries + 1)
        compare(history[0].message, "Restored 1 file from v1.0.0")
        // The list is compared again, with nothing checked.
        tryCompare(dialog.files, "count", 2)
        compare(dialog.files.checkedPaths, [])

        // Uncommitted work in the file is backed up first, and the notice names the backup.
        TestProjects.write(project.path, "b.txt", "b3\n")
        check(dialog, "b.txt")
        mouseClick(restore)
        tryVerify(() => /^Restored 1 file from v1\.0\.0\. Uncommitted changes were backed up as \d{8}-\d{6}-\d+\.$/
                  .test(Notices.text), 5000, Notices.text)
        compare(TestProjects.read(project.path, "b.txt"), "b1\n")
        compare(dialog.errorText, "")

        // A failure shows in the dialog and changes nothing.
        TestProjects.write(project.path, "c.txt", "c2\n")
        dialog.files.load(project.id, "1.0.0", "")
        tryVerify(() => dialog.files.count === 2 && !dialog.files.loading)
        TestProjects.damageStoredFile(project.id, "1.0.0", "c.txt")
        check(dialog, "c.txt")
        mouseClick(restore)
        tryVerify(() => dialog.errorText.indexOf("Snapshot integrity check failed") >= 0, 5000, dialog.errorText)
        compare(TestProjects.read(project.path, "c.txt"), "c2\n")
        compare(TestProjects.history(project.id).length, entries + 2)
        dialog.close()
    }

    // Between two versions the files come from the newer one; a file it
    // lacks cannot be checked.
    function test_restoring_from_the_newer_of_two_versions() {
        const project = TestProjects.create("Between", { "a.txt": "a1\n", "gone.txt": "g\n" })
        TestProjects.write(project.path, "a.txt", "a2\n")
        TestProjects.remove(project.path, "gone.txt")
        TestProjects.commit(project.id, "second")
        TestProjects.write(project.path, "a.txt", "edited\n")

        const dialog = openDialog(project, "1.0.0", "1.0.1")
        compare(listed(dialog), [["Modified", "a.txt"], ["Deleted", "gone.txt"]])
        const list = findChild(dialog.contentItem, "fileList")
        compare([0, 1].map(i => findChild(list.itemAtIndex(i), "restoreCheck").visible), [true, false])
        check(dialog, "a.txt")
        const restore = findChild(dialog.footer, "restoreButton")
        compare(restore.text, "Restore 1 file from v1.0.1")
        mouseClick(restore)
        tryVerify(() => Notices.text.indexOf("Restored 1 file from v1.0.1.") === 0, 5000, Notices.text)
        compare(TestProjects.read(project.path, "a.txt"), "a2\n")
        dialog.close()
    }
}
