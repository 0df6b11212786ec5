import QtQuick
import QtTest
import Kivo
import KivoTest

// A commit of thousands of files through the project screen (label "slow").
ProjectScreenTestCase {
    name: "LargeCommit"

    // A commit of 10,000 new files runs on a worker: right after the click the
    // dialog is busy with its button spinning, and frames are still drawn
    // while the commit goes on.
    function test_large_commit_leaves_the_window_drawing() {
        const project = TestProjects.create("Large", { "readme.txt": "hello" })
        const page = openProject(project.id)
        tryCompare(page.watch, "hasSummary", true)
        for (let i = 0; i < 10000; ++i)
            TestProjects.write(project.path, "d" + (i % 100) + "/f" + i + ".txt", "file " + i)
        tryCompare(page.watch, "changeCount", 10000, 30000)

        const dialog = page.showCommit()
        tryCompare(dialog, "opened", true)
        dialog.messageField.text = "Add ten thousand files"
        mouseClick(inDialog(dialog, "commitButton"))
        verify(dialog.busy, "the commit has not run on the interface thread")
        verify(inDialog(dialog, "commitButton").loading)
        waitForRendering(page)
        verify(dialog.busy, "a frame was drawn while the commit runs")
        tryVerify(() => !dialog || !dialog.visible, 60000, "the commit lands")
        tryCompare(findChild(headerOf(page), "currentVersion"), "text", "v1.0.1", 10000)
    }
}
