import QtQuick
import QtTest
import Kivo
import KivoTest

// The project screen over real projects in the temporary vault: header and
// banner following the working folder, a folder too big to watch whole, an
// unknown project, and a commit through the dialog updating the screen
// (a commit of thousands of files: tst_large_commit.qml).
ProjectScreenTestCase {
    name: "ProjectDetailPage"

    // A 960 × 620 window: the header takes one row and the tab keeps its room.
    function test_short_window_keeps_the_header_to_one_row() {
        const project = TestProjects.create("Short", { "readme.txt": "hello" })
        const page = openProject(project.id, { "width": 960, "height": 572 })
        const header = headerOf(page)
        verify(header.compact)
        tryVerify(() => header.height > 0 && header.height < 90, 5000, "header height " + header.height)
        verify(findChild(header, "openFolderIcon").visible)
        verify(!findChild(header, "openFolderButton").visible)
        const commit = findChild(header, "commitButton")
        verify(commit.mapToItem(header, commit.width, 0).x <= header.width, "the controls fit the row")
        verify(findChild(page, "tabLoader").height >= 390)
    }

    // At the smallest window the commit dialog's content scrolls; a refused
    // message brings its field and error back into view with the keyboard
    // on the field.
    function test_a_refused_message_is_scrolled_into_view_in_a_short_window() {
        const project = TestProjects.create("Refused", { "readme.txt": "hello" })
        const page = openProject(project.id, { "width": 960, "height": 620 })
        headerOf(page)
        for (let i = 0; i < 12; ++i)
            TestProjects.write(project.path, "file" + i + ".txt", "x")
        tryCompare(page.watch, "changeCount", 12, 5000)
        const dialog = page.showCommit()
        tryCompare(dialog, "opened", true)
        const scroller = dialog.messageField.parent.parent.parent
        verify(scroller.contentHeight > scroller.height, "the content scrolls")
        scroller.contentY = scroller.contentHeight - scroller.height
        inDialog(dialog, "commitButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        const error = inDialog(dialog, "messageError")
        tryCompare(error, "visible", true)
        tryVerify(() => {
            const top = error.mapToItem(scroller, 0, 0).y
            return top >= 0 && top + error.height <= scroller.height
        }, 2000, "the error is in view")
        verify(dialog.messageField.activeFocus)
        dialog.close()
    }

    // Dialogs open with the keyboard on a control: a question on its default
    // button (Enter answers it), the rollback on its version choice; once
    // closed, the keyboard is back where it was.
    function test_dialogs_open_with_the_keyboard_on_a_control() {
        const project = TestProjects.create("Keys", { "readme.txt": "hello" })
        TestProjects.write(project.path, "readme.txt", "2")
        TestProjects.commit(project.id, "Second")
        const page = openProject(project.id)
        const rollbackButton = findChild(headerOf(page), "rollbackButton")
        tryCompare(rollbackButton, "enabled", true)
        rollbackButton.forceActiveFocus(Qt.TabFocusReason)
        let answer = null
        const question = page.confirm("Sure?", "Really.", confirmed => answer = confirmed)
        tryCompare(question, "opened", true)
        verify(inDialog(question, "continueButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => answer === true)
        verify(rollbackButton.activeFocus)

        const rollback = page.showRollback("")
        tryCompare(rollback, "opened", true)
        verify(inDialog(rollback, "versionBox").activeFocus)
        rollback.close()
    }

    // Selecting a version on the map leaves the page where it is; the details
    // open beside the selected node, not over it.
    function test_selecting_a_version_leaves_the_page_in_place() {
        const project = TestProjects.create("Select", { "readme.txt": "hello" })
        TestProjects.write(project.path, "readme.txt", "2")
        TestProjects.commit(project.id, "Second")
        const page = openProject(project.id, { "width": 960, "height": 620 })
        headerOf(page)
        const loader = findChild(page, "tabLoader")
        tryVerify(() => loader.item !== null && loader.item.boxes.count === 2, 5000)
        const map = loader.item
        const scroller = findChild(page, "pageScroller")
        const before = { "contentY": scroller.contentY, "height": loader.height }
        const node = map.boxes.itemAt(1).node
        mouseClick(node)
        tryVerify(() => map.detailsPanel.item !== null)
        compare(scroller.contentY, before.contentY)
        compare(loader.height, before.height)
        tryVerify(() => node.mapToItem(map.detailsPanel.item, node.width, 0).x < 0, 2000,
                  "the selected node lies left of the panel")
    }

    function test_header_and_banner_follow_the_working_folder() {
        const project = TestProjects.create("Banner", { "readme.txt": "hello", "run.log": "x", "build/out.pdf": "p" })
        const page = openProject(project.id)
        const header = headerOf(page)
        compare(findChild(header, "projectName").text, "Banner")
        compare(findChild(header, "projectSubtitle").text, project.path, "no description: the folder instead")
        compare(findChild(header, "currentVersion").text, "v1.0.0")
        tryCompare(page.watch, "hasSummary", true)
        verify(page.watch.watching)
        compare(findChild(header, "statusText").text, "Clean")
        verify(!findChild(header, "commitButton").enabled)
        verify(!findChild(header, "rollbackButton").enabled, "one version: nothing to roll back to")
        verify(findChild(header, "openFolderButton").enabled)
        verify(!findChild(page, "changesBanner").visible)
        verify(!findChild(page, "liveUpdatesNotice").visible, "the whole folder is watched")
        // "Clean" never hides what the ignore rules leave out.
        compare(findChild(page, "ignoredFilesText").text,
                "1 file and 1 folder not tracked (build/, *.log) — see .vaultignore")
        verify(findChild(page, "ignoredFilesNotice").visible)

        TestProjects.write(project.path, "a.txt", "1")
        const banner = findChild(page, "bannerText")
        tryCompare(banner, "text", "1 change detected in the working folder.", 5000)
        verify(findChild(page, "changesBanner").visible)
        compare(findChild(header, "statusText").text, "Uncommitted")
        verify(findChild(header, "commitButton").enabled)
        TestProjects.write(project.path, "b.txt", "2")
        tryCompare(banner, "text", "2 changes detected in the working folder.", 5000)
        // The scan told the record, and the screen reloaded it.
        tryVerify(() => TestProjects.project(project.id).hasUncommittedChanges)
    }

    function cleanup() {
        TestProjects.limitWatches(0)
    }

    // A folder with more directories than the platform lets the screen watch.
    function test_limited_watch_shows_why() {
        TestProjects.limitWatches(1)
        const project = TestProjects.create("Limited", { "readme.txt": "hello", "src/main.c": "int x;" })
        const page = openProject(project.id)
        headerOf(page)
        const notice = findChild(page, "liveUpdatesNotice")
        tryCompare(notice, "visible", true, 5000)
        compare(findChild(notice, "liveUpdatesText").text, "Live updates limited: the system's limit on watched "
                + "folders was reached (fs.inotify.max_user_watches)")
    }

    function test_unknown_project() {
        const page = openProject("no-such-project")
        const state = findChild(page, "stateText")
        tryCompare(state, "visible", true)
        compare(state.text, "Project not found.")
        wait(300)
        verify(!page.watch.watching)
        verify(!page.watch.hasSummary)
    }

    // kivo-cli writing beside the open screen: its commit clears the banner
    // and the open commit dialog's change list (which follows the scans), its rollback moves the open
    // rollback dialog's current version, its notes show in the Notes tab.
    function test_kivo_cli_beside_the_screen_shows_at_once() {
        const project = TestProjects.create("Beside", { "readme.txt": "hello" })
        const page = openProject(project.id)
        const header = headerOf(page)
        tryCompare(page.watch, "hasSummary", true)
        TestProjects.write(project.path, "a.txt", "1")
        tryCompare(findChild(page, "bannerText"), "text", "1 change detected in the working folder.", 5000)
        const commit = page.showCommit()
        tryCompare(commit, "opened", true)
        compare(inDialog(commit, "changesHeading").text, "Detected changes (1)")
        // The open dialog follows the screen's scans and keeps what was unchecked.
        mouseClick(inDialog(commit, "change:a.txt"))
        TestProjects.write(project.path, "c.txt", "3")
        tryCompare(inDialog(commit, "changesHeading"), "text", "Detected changes (2)", 5000)
        verify(!inDialog(commit, "change:a.txt").checked)

        compare(TestProjects.runCli(["commit", project.id, "-m", "From the terminal"]), 0)
        tryCompare(findChild(header, "currentVersion"), "text", "v1.0.1", 5000)
        tryVerify(() => !findChild(page, "changesBanner").visible, 5000, "the banner clears")
        compare(findChild(header, "statusText").text, "Clean")
        tryCompare(inDialog(commit, "changesHeading"), "text", "Detected changes (0)", 5000)
        commit.close()

        const rollback = page.showRollback("1.0.0")
        tryCompare(rollback, "opened", true)
        compare(inDialog(rollback, "currentVersionText").text, "Current version: v1.0.1")
        TestProjects.write(project.path, "b.txt", "2")
        compare(TestProjects.runCli(["commit", project.id, "-m", "Again"]), 0)
        tryCompare(inDialog(rollback, "currentVersionText"), "text", "Current version: v1.0.2", 5000)
        rollback.close()

        page.selectedTab = 4
        const editor = findChild(page, "notesEditor")
        tryVerify(() => editor && !editor.readOnly, 5000, "the notes are loaded")
        compare(TestProjects.runCli(["notes", project.id, "--set", "Written in the terminal"]), 0)
        tryCompare(editor, "text", "Written in the terminal", 5000)
    }

    // The Files tab's history of one file: the versions that changed it,
    // newest first, and the chosen one's diff to the version before.
    function test_file_history_lists_the_changes_with_their_diffs() {
        const project = TestProjects.create("History", { "a.txt": "one\n" })
        TestProjects.write(project.path, "a.txt", "two\n")
        TestProjects.commit(project.id, "Change a")
        TestProjects.write(project.path, "b.txt", "b\n")
        TestProjects.commit(project.id, "Only b")
        const page = openProject(project.id)
        const dialog = page.showFileHistory("a.txt")
        tryCompare(dialog, "loading", false, 5000)
        compare(dialog.changes.map(change => change.version + " " + change.change + " " + change.message),
                ["1.0.1 modified Change a", "1.0.0 added Initial project snapshot"])
        tryCompare(dialog, "diffText", "--- v1.0.0/a.txt\n+++ v1.0.1/a.txt\n@@ -1 +1 @@\n-one\n+two\n", 5000)
        keyClick(Qt.Key_Down)
        compare(dialog.chosen, 1)
        tryCompare(dialog, "diffText", "--- /dev/null\n+++ v1.0.0/a.txt\n@@ -0,0 +1 @@\n+one\n", 5000)
        dialog.close()
    }

    function test_commit_through_the_dialog_updates_the_screen() {
        const project = TestProjects.create("Commit", { "readme.txt": "hello" })
        TestProjects.addGoal(project.id, "Fix crash", "bugFix", "high")
        TestProjects.addGoal(project.id, "Add export", "newFeature", "medium")
        const page = openProject(project.id)
        const header = headerOf(page)
        tryCompare(page.watch, "hasSummary", true)
        for (const name of ["a.txt", "b.txt", "c.txt"])
            TestProjects.write(project.path, name, name)
        tryCompare(page.watch, "changeCount", 3, 5000)

        mouseClick(findChild(header, "commitButton"))
        const dialog = findChild(page, "commitDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(inDialog(dialog, "changesHeading").text, "Detected changes (3)")
        verify(dialog.messageField.activeFocus, "the message field has the focus")

        // A blank message is refused before anything runs; typing clears the error.
        dialog.messageField.text = "   "
        mouseClick(inDialog(dialog, "commitButton"))
        compare(inDialog(dialog, "messageError").text, "A commit message is required.")
        verify(inDialog(dialog, "messageError").visible)
        verify(!dialog.busy)
        dialog.messageField.forceActiveFocus()
        keyClick(Qt.Key_X)
        verify(!inDialog(dialog, "messageError").visible)

        // Goals: a bug fix keeps the patch increment, a new feature makes it minor,
        // unchecking does not switch back.
        tryVerify(() => inDialog(dialog, "goal:Add export") !== null)
        const nextVersion = inDialog(dialog, "nextVersion")
        compare(nextVersion.text, "Next version  v1.0.1")
        inDialog(dialog, "goal:Fix crash").clicked()
        compare(dialog.bump, "patch")
        inDialog(dialog, "goal:Add export").clicked()
        compare(dialog.bump, "minor")
        compare(nextVersion.text, "Next version  v1.1.0")
        inDialog(dialog, "goal:Add export").clicked()
        compare(dialog.bump, "minor")
        compare(dialog.goalsToComplete.length, 1)

        // Leave c.txt out of the commit (the rows scroll with the dialog's content).
        const excluded = inDialog(dialog, "change:c.txt")
        verify(excluded)
        mouseClick(excluded)
        verify(!excluded.checked)
        compare(inDialog(dialog, "changesHeading").text, "Detected changes (3)", "excluded files still count")

        dialog.messageField.text = "Add files"
        inDialog(dialog, "tagsField").text = " ui, fix,, ui "
        mouseClick(inDialog(dialog, "commitButton"))
        tryVerify(() => !dialog || !dialog.visible, 5000, "a successful commit closes the dialog")

        tryCompare(findChild(header, "currentVersion"), "text", "v1.1.0")
        tryVerify(() => findChild(header, "rollbackButton").enabled, 5000, "two versions now")
        compare(page.project.versionCount, 2)
        tryCompare(findChild(page, "bannerText"), "text", "1 change detected in the working folder.", 5000)

        const stored = TestProjects.project(project.id)
        compare(stored.currentVersion, "1.1.0")
        compare(stored.versionCount, 2)
        const entry = TestProjects.history(project.id)[0]
        compare(entry.message, "Committed v1.1.0: Add files")
        compare(entry.metadata.excluded_files, ["c.txt"])
        compare(entry.metadata.tags, ["ui", "fix", "ui"])
        const fixed = TestProjects.goals(project.id).find(goal => goal.title === "Fix crash")
        compare(fixed.status, "completed")
        compare(fixed.linked_commit_versions, ["1.1.0"])
        compare(TestProjects.goals(project.id).find(goal => goal.title === "Add export").status, "open")
    }
}
