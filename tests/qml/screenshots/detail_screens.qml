import QtQuick
import QtTest
import Kivo
import KivoTest

// Pictures of the project screen and its dialogs over the demo vault of
// scripts/screenshots.sh (not part of the test run): saved as
// docs/screenshots/detail-<name>.png.
TestCase {
    id: shots
    name: "DetailScreens"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property string outDir: Qt.resolvedUrl("../../../docs/screenshots/").toString().replace("file://", "")

    NoticeHost {
        z: 2000
    }

    Component {
        id: routerComponent
        AppRouter { width: shots.width; height: shots.height }
    }

    function shot(name) {
        mouseMove(shots, shots.width - 2, shots.height - 2)
        wait(600)
        grabImage(shots).save(outDir + "detail-" + name + ".png")
    }

    function projectNamed(name) {
        tryVerify(() => Array.isArray(Providers.projects.value), 10000)
        return Providers.projects.value.find(project => project.name === name)
    }

    function openProject(name) {
        const project = projectNamed(name)
        const router = createTemporaryObject(routerComponent, shots, { "initialRoute": "/home" })
        router.push("/project", project.id)
        tryCompare(router, "busy", false)
        const page = router.currentItem
        tryVerify(() => page.project !== null && page.watch.hasSummary, 10000)
        return page
    }

    function opened(page, objectName) {
        tryVerify(() => findChild(page, objectName) !== null && findChild(page, objectName).opened, 5000)
        return findChild(page, objectName)
    }

    function setTheme(mode) {
        AppPreferencesState.savePreferences(mode, AppPreferencesState.colorTheme, AppPreferencesState.font)
        wait(400)
    }

    function test_screens() {
        setTheme("light")
        const clean = openProject("Thesis")
        shot("clean-light")
        clean.router.destroy()

        for (const mode of ["dark", "light"]) {
            setTheme(mode)
            const page = openProject("Aurora Web")
            shot("changes-" + mode)

            const commit = page.showCommit()
            tryCompare(commit, "opened", true)
            commit.messageField.text = "Offer an enterprise plan"
            tryVerify(() => findChild(commit.contentItem, "goal:Launch the pricing page") !== null)
            mouseClick(findChild(commit.contentItem, "goal:Launch the pricing page"))
            shot("commit-" + mode)
            commit.close()
            wait(300)
            page.router.destroy()
        }

        const page = openProject("Aurora Web")
        // The changes banner with the newest version's details open.
        const map = findChild(page, "tabLoader").item
        map.selectedVersion = "1.1.0"
        tryVerify(() => map.detailsPanel.item !== null)
        wait(400)
        shot("details-light")
        map.selectedVersion = ""

        // A commit that failed says so inside its dialog.
        const failing = page.showCommit()
        tryCompare(failing, "opened", true)
        failing.messageField.text = "Offer an enterprise plan"
        failing.errorText = "Commit failed: No space left on device"
        shot("commit-failed-light")
        failing.close()
        wait(300)

        const rollback = page.showRollback("")
        tryVerify(() => rollback.loaded)
        rollback.chosenVersion = "1.0.0"
        shot("rollback")
        rollback.close()

        const diff = page.showDiff(page.projectId, "1.1.0", "1.0.1")
        tryCompare(diff, "opened", true)
        tryVerify(() => !diff.files.loading)
        diff.select("src/pricing.js")
        tryVerify(() => !diff.rows.loading && diff.rows.path === "src/pricing.js")
        shot("diff")
        diff.close()

        // Any version against the working folder, a file checked for a restore.
        const restore = page.showDiff(page.projectId, "", "1.0.0")
        tryCompare(restore, "opened", true)
        tryVerify(() => !restore.files.loading && restore.files.count > 0)
        for (let row = 0; row < restore.files.count; ++row) {
            if (restore.files.pathAt(row) === "src/app.js")
                restore.files.setChecked(row, true)
        }
        restore.select("src/app.js")
        tryVerify(() => !restore.rows.loading && restore.rows.path === "src/app.js")
        shot("compare-restore")
        restore.close()

        page.maintenance.showBackups(page.project)
        const backups = opened(page, "backupsDialog")
        tryVerify(() => !backups.loading)
        shot("backups")
        backups.close()
        wait(300)

        page.showMore()
        opened(page, "maintenanceSheet")
        shot("maintenance")
        findChild(page, "maintenanceSheet").close()
        wait(300)

        page.maintenance.showPrune(page.project)
        const prune = opened(page, "pruneDialog")
        prune.setTicked("1.0.0", true)
        prune.setTicked("1.0.1", true)
        shot("prune")
        prune.close()
        wait(300)

        page.maintenance.askNumber("Keep newest versions", 5, function() {})
        opened(page, "numberDialog")
        shot("number")
        findChild(page, "numberDialog").close()
        wait(300)

        page.maintenance.diskUsage(page.project)
        opened(page, "usageDialog")
        shot("usage")
        findChild(page, "usageDialog").close()
        wait(300)

        page.maintenance.cleanWorkingTree(page.project)
        opened(page, "confirmDialog")
        shot("confirm")
        findChild(page, "confirmDialog").close()
        wait(300)

        page.maintenance.integrityCheck(page.project)
        tryVerify(() => Notices.text !== "")
        shot("integrity-notice")
    }
    // Each tab of the project screen, in both themes: the map with the latest
    // version selected, the files tab previewing a file, the goal editor open.
    function test_tabs() {
        for (const mode of ["light", "dark"]) {
            setTheme(mode)
            const page = openProject("Aurora Web")
            const loader = findChild(page, "tabLoader")
            const names = ["overview", "goals", "activity", "files", "notes"]
            for (let index = 0; index < names.length; ++index) {
                page.selectedTab = index
                tryVerify(() => loader.item !== null && loader.status === Loader.Ready)
                const tab = loader.item
                if (index === 0) {
                    wait(500)
                    tab.selectedVersion = page.project.currentVersion
                } else if (index === 3) {
                    wait(800)
                    tab.openFile("src/app.js")
                }
                shot("tab-" + names[index] + "-" + mode)
                if (index === 3 && mode === "light") {
                    findChild(tab, "findField").text = "src/*.js"
                    tryVerify(() => tab.foundRows.length > 0 && !tab.finding, 5000)
                    tab.showFound("1.0.1", "src/app.js")
                    tryVerify(() => !tab.previewLoading)
                    shot("files-find-light")
                    findChild(tab, "findField").text = ""
                }
                if (index === 1) {
                    tab.editGoal(null)
                    tryVerify(() => tab.editor !== null && tab.editor.opened)
                    shot("goal-editor-" + mode)
                    tab.editor.close()
                    wait(300)
                }
            }
            page.router.destroy()
        }
    }
}
