import QtQuick
import QtTest
import Kivo
import KivoTest

// Rolling a project back from the project screen.
TestCase {
    id: testCase
    name: "RollbackDialog"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }

    function openProject(id) {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/home" })
        router.push("/project", id)
        tryCompare(router, "busy", false)
        tryVerify(() => router.currentItem.project !== null)
        return router.currentItem
    }

    function inDialog(dialog, name) {
        return findChild(dialog.contentItem, name) ?? findChild(dialog.footer, name)
    }

    // A project at 1.3.0 with the versions 1.0.0 to 1.3.0.
    function projectAt130() {
        const project = TestProjects.create("Rollback" + Date.now(), { "counter.txt": "1.0.0" })
        for (const message of ["one", "two", "three"]) {
            TestProjects.write(project.path, "counter.txt", message)
            TestProjects.commit(project.id, message, "minor")
        }
        return project
    }

    function confirmation(page) {
        tryVerify(() => findChild(page, "confirmDialog") !== null && findChild(page, "confirmDialog").opened)
        return findChild(page, "confirmDialog")
    }

    function test_from_130_to_110() {
        const project = projectAt130()
        const page = openProject(project.id)
        const dialog = page.showRollback("")
        tryCompare(dialog, "opened", true)
        tryVerify(() => dialog.loaded)
        compare(dialog.choices.map(version => version.version), ["1.2.0", "1.1.0", "1.0.0"])
        compare(inDialog(dialog, "currentVersionText").text, "Current version: v1.3.0")
        const box = inDialog(dialog, "versionBox")
        compare(box.currentIndex, -1, "nothing chosen")
        compare(box.displayText, "")
        const button = inDialog(dialog, "rollbackButton")
        verify(!button.enabled)

        box.activated(1)
        compare(dialog.chosenVersion, "1.1.0")
        compare(box.displayText, "v1.1.0 \u2014 one")
        verify(button.enabled)

        // "Cancel" in the confirmation changes nothing and keeps the dialog open.
        mouseClick(button)
        let question = confirmation(page)
        compare(question.title, "Confirm rollback")
        compare(question.message, "This replaces tracked files with v1.1.0 and permanently discards newer "
                                  + "snapshots. Uncommitted changes are backed up first.\n\n"
                                  + "Discards 2 versions: v1.3.0, v1.2.0.\nChanges 1 working file.")
        mouseClick(findChild(question.footer, "cancelButton"))
        tryVerify(() => findChild(page, "confirmDialog") === null || !findChild(page, "confirmDialog").visible)
        verify(dialog.opened)
        compare(TestProjects.versions(project.id).length, 4)

        mouseClick(button)
        question = confirmation(page)
        mouseClick(findChild(question.footer, "continueButton"))
        tryVerify(() => !dialog || !dialog.opened, 5000, "a successful rollback closes the dialog")

        compare(TestProjects.versions(project.id).map(version => version.version), ["1.0.0", "1.1.0"])
        const stored = TestProjects.project(project.id)
        compare(stored.currentVersion, "1.1.0")
        compare(stored.versionCount, 2)
        compare(TestProjects.read(project.path, "counter.txt"), "one")
        compare(TestProjects.history(project.id)[0].type, "rollback")
        tryCompare(findChild(page, "currentVersion"), "text", "v1.1.0")
    }

    function test_chosen_by_the_caller_and_no_candidates() {
        const project = projectAt130()
        const page = openProject(project.id)
        const chosen = page.showRollback("1.1.0")
        tryVerify(() => chosen.loaded)
        compare(inDialog(chosen, "versionBox").currentIndex, 1)
        verify(inDialog(chosen, "rollbackButton").enabled)
        chosen.close()

        const single = TestProjects.create("Single" + Date.now(), { "a.txt": "a" })
        const lonely = openProject(single.id)
        const dialog = lonely.showRollback("")
        tryVerify(() => dialog.loaded)
        verify(inDialog(dialog, "noCandidates").visible)
        verify(!inDialog(dialog, "rollbackButton").enabled)
        dialog.close()
    }
}
