import QtQuick
import QtTest
import Kivo
import KivoTest

// Comparing two versions: the file list order, the positional rows and how
// rows show.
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

    function rowsOf(dialog) {
        const list = findChild(dialog.contentItem, "rowList")
        const rows = []
        for (let i = 0; i < dialog.rows.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            const row = list.itemAtIndex(i)
            rows.push([row.number, row.sign, row.body, row.kind])
        }
        return rows
    }

    function test_file_order_and_the_positional_rows() {
        const project = TestProjects.create("Diff", { "src/b.txt": "s", "README.md": "r", "a.txt": "a\nb\nc" })
        TestProjects.write(project.path, "a.txt", "a\nx\nb\nc")
        TestProjects.commit(project.id, "insert x")

        const dialog = dialogComponent.createObject(testCase, {
            "projectId": project.id, "fromVersion": "1.0.0", "toVersion": "1.0.1"
        })
        compare(dialog.title, "Compare v1.0.0 \u2192 v1.0.1")
        compare(findChild(dialog.contentItem, "diffTitle").text, "Select a file to compare")
        compare(findChild(dialog.contentItem, "diffState").text, "Loading")
        dialog.open()

        tryCompare(dialog, "diffText", "  r")
        compare(dialog.files, ["README.md", "a.txt", "src/b.txt"])
        compare(dialog.selectedFile, "README.md")
        compare(findChild(dialog.contentItem, "diffState").text, "Diff")
        compare(rowsOf(dialog), [[1, " ", "r", "unchanged"]])

        // The previous rows stay until the new comparison arrives.
        dialog.select("a.txt")
        compare(dialog.selectedFile, "a.txt")
        compare(dialog.diffText, "  r")
        tryCompare(dialog.rows, "count", 6)
        compare(rowsOf(dialog), [
            [1, " ", "a", "unchanged"],
            [2, "\u2212", "b", "removed"],
            [3, "+", "x", "added"],
            [4, "\u2212", "c", "removed"],
            [5, "+", "b", "added"],
            [6, "+", "c", "added"]
        ])

        // Of two quick selections, only the last one's rows are shown.
        dialog.select("src/b.txt")
        dialog.select("README.md")
        tryCompare(dialog, "diffText", "  r")
        wait(200)
        compare(dialog.diffText, "  r")
        dialog.close()
    }

    function test_long_windows_files_show_whole_numbers_and_single_lines() {
        const lines = count => Array.from({ length: count }, (_, i) => "line " + (i + 1) + "\r\n").join("")
        const project = TestProjects.create("Crlf", { "a.txt": lines(10001) })
        TestProjects.write(project.path, "a.txt", lines(10002))
        TestProjects.commit(project.id, "one more line")

        const dialog = dialogComponent.createObject(testCase, {
            "projectId": project.id, "fromVersion": "1.0.0", "toVersion": "1.0.1"
        })
        dialog.open()
        tryVerify(() => dialog.rows.count >= 10002, 10000)
        const list = findChild(dialog.contentItem, "rowList")
        const bodies = []
        let added = null
        for (let i = dialog.rows.count - 3; i < dialog.rows.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            const row = list.itemAtIndex(i)
            bodies.push(row.body)
            if (row.body === "line 10002") added = row
        }
        // No carriage return left to draw as an extra empty line.
        verify(bodies.every(body => body.indexOf("\r") < 0), JSON.stringify(bodies))
        verify(added !== null, JSON.stringify(bodies))
        compare(added.sign, "+")
        verify(added.number >= 10002)
        // Five digits fit their column.
        const number = findChild(added, "number")
        verify(number.contentWidth <= number.width - number.rightPadding,
               number.contentWidth + " > " + (number.width - number.rightPadding))

        mouseClick(findChild(dialog.footer, "copyButton"))
        compare(Notices.text, "Copied " + dialog.rows.count + " lines.")
        dialog.close()
    }
}
