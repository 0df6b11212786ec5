import QtQuick
import QtTest
import Kivo
import KivoTest

// The "More actions" of the project screen: pruning in ticking order, the
// number dialog's refusals, deleting the project, and repairing damaged
// snapshots from the integrity banner.
TestCase {
    id: testCase
    name: "ProjectMaintenance"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }

    property var router: null

    function openProject(id) {
        router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/home" })
        router.push("/project", id)
        tryCompare(router, "busy", false)
        tryVerify(() => router.currentItem.project !== null)
        return router.currentItem
    }

    function inDialog(dialog, name) {
        return findChild(dialog.contentItem, name) ?? findChild(dialog.footer, name)
    }

    function opened(page, name) {
        tryVerify(() => findChild(page, name) !== null && findChild(page, name).opened, 5000, name + " opens")
        return findChild(page, name)
    }

    function confirm(page) {
        mouseClick(findChild(opened(page, "confirmDialog").footer, "continueButton"))
    }

    // A project at 1.3.0 with the versions 1.0.0 to 1.3.0.
    function projectAt130() {
        const project = TestProjects.create("Prune" + Date.now(), { "counter.txt": "0" })
        for (const message of ["one", "two", "three"]) {
            TestProjects.write(project.path, "counter.txt", message)
            TestProjects.commit(project.id, message, "minor")
        }
        return TestProjects.project(project.id)
    }

    function versionTexts(project) {
        return TestProjects.versions(project.id).map(version => version.version)
    }

    function init() {
        Notices.dismiss()
    }

    function test_delete_selected_in_ticking_order() {
        const project = projectAt130()
        const page = openProject(project.id)
        page.showMore()
        const sheet = opened(page, "maintenanceSheet")
        mouseClick(findChild(sheet.contentItem, "row:prune"))
        const dialog = opened(page, "pruneDialog")

        const current = inDialog(dialog, "version:1.3.0")
        verify(current)
        compare(current.subtitle, "Current version \u2014 cannot be pruned")
        verify(!current.enabled)
        mouseClick(current)
        compare(dialog.selection, [])
        verify(!inDialog(dialog, "deleteSelectedButton").enabled)

        mouseClick(inDialog(dialog, "version:1.0.0"))
        mouseClick(inDialog(dialog, "version:1.2.0"))
        compare(dialog.selection, ["1.0.0", "1.2.0"])
        mouseClick(inDialog(dialog, "deleteSelectedButton"))
        const question = opened(page, "confirmDialog")
        compare(question.title, "Confirm prune")
        compare(question.message, "Delete 2 versions: v1.2.0, v1.0.0?\n\n2 versions will be left; the current "
                                  + "version v1.3.0 is always kept. History entries will remain, but the deleted "
                                  + "snapshot data cannot be recovered from Kivo.")
        mouseClick(findChild(question.footer, "continueButton"))

        tryCompare(Notices, "text", "Removed 2 versions.")
        compare(versionTexts(project), ["1.1.0", "1.3.0"])
        const entry = TestProjects.history(project.id)[0]
        compare(entry.message, "Pruned selected versions")
        compare(entry.metadata.versions, ["1.0.0", "1.2.0"])
        compare(entry.metadata.protected_version, "1.3.0")
    }

    function test_number_dialog_refusals_data() {
        return [
            { tag: "0", text: "0" },
            { tag: "-3", text: "-3" },
            { tag: "abc", text: "abc" }
        ]
    }

    function test_number_dialog_refusals(data) {
        const project = projectAt130()
        const page = openProject(project.id)
        const historyBefore = TestProjects.history(project.id).length
        page.maintenance.keepNewest(page.project)
        const dialog = opened(page, "numberDialog")
        compare(dialog.title, "Keep newest versions")
        compare(dialog.field.text, "5")
        verify(dialog.field.activeFocus)
        dialog.field.text = data.text
        mouseClick(findChild(dialog.footer, "applyButton"))
        // The dialog stays and says why; nothing is pruned.
        compare(findChild(dialog.footer, "dialogError").text, "Enter a whole number above 0.")
        verify(dialog.visible)
        mouseClick(findChild(dialog.footer, "cancelButton"))
        tryVerify(() => findChild(page, "numberDialog") === null || !findChild(page, "numberDialog").visible)
        wait(300)
        compare(versionTexts(project).length, 4)
        compare(TestProjects.history(project.id).length, historyBefore)
        compare(Notices.text, "")
    }

    function test_keep_newest_beyond_the_count_still_records() {
        const project = projectAt130()
        const page = openProject(project.id)
        page.maintenance.keepNewest(page.project)
        const dialog = opened(page, "numberDialog")
        dialog.field.text = " 10 "
        mouseClick(findChild(dialog.footer, "applyButton"))
        tryCompare(Notices, "text", "Kept newest 10 versions.")
        compare(versionTexts(project).length, 4)
        compare(TestProjects.history(project.id)[0].metadata.keep_latest, 10)
    }

    function test_delete_lands_on_home_without_a_way_back() {
        const project = projectAt130()
        const page = openProject(project.id)
        page.showMore()
        mouseClick(findChild(opened(page, "maintenanceSheet").contentItem, "row:delete"))
        const question = opened(page, "confirmDialog")
        compare(question.title, "Delete project")
        mouseClick(findChild(question.footer, "continueButton"))

        tryVerify(() => router.currentItem instanceof HomePage, 5000)
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
        compare(TestProjects.project(project.id), null)
        compare(TestProjects.read(project.path, "counter.txt"), "three", "the working folder stays")
    }

    // shared.txt is one stored file shared by both versions and damaged in
    // both; the working folder still holds it. counter.txt of 1.0.0 is held
    // nowhere else, so it cannot be repaired.
    function test_repair_from_the_integrity_banner() {
        const project = TestProjects.create("Repair" + Date.now(), { "counter.txt": "0", "shared.txt": "same" })
        TestProjects.write(project.path, "counter.txt", "one")
        TestProjects.commit(project.id, "one")
        TestProjects.damageStoredFile(project.id, "1.0.0", "shared.txt")
        TestProjects.damageStoredFile(project.id, "1.0.0", "counter.txt")

        const page = openProject(project.id)
        tryVerify(() => page.integrityProblems.startsWith("Integrity warning: 3 "), 5000, "the opening check")
        const banner = findChild(page, "integrityBanner")
        verify(banner.visible)
        const repairButton = findChild(banner, "repairButton")
        mouseClick(repairButton)
        verify(page.busy)
        verify(repairButton.loading && !repairButton.enabled)

        tryCompare(Notices, "text", "Repaired 1 file. 1 file could not be repaired: counter.txt (v1.0.0)", 5000)
        verify(!page.busy)
        compare(page.integrityProblems, "Integrity problems: 1.0.0: hash mismatch counter.txt")
        verify(banner.visible)
        compare(TestProjects.integrityProblems(project.id), ["1.0.0: hash mismatch counter.txt"])
        const entry = TestProjects.history(project.id)[0]
        compare(entry.type, "integrityCheck")
        compare(entry.metadata.repaired, ["shared.txt"])
        compare(entry.metadata.unrepaired, ["counter.txt"])
    }

    function test_integrity_check_shows_and_clears_the_banner() {
        const project = TestProjects.create("Check" + Date.now(), { "a.txt": "a" })
        TestProjects.damageStoredFile(project.id, "1.0.0", "a.txt")
        const page = openProject(project.id)
        tryVerify(() => page.integrityProblems.startsWith("Integrity warning: 1 "), 5000, "the opening check")
        page.maintenance.integrityCheck(page.project)
        tryCompare(page, "integrityProblems", "Integrity problems: 1.0.0: hash mismatch a.txt", 5000)
        verify(findChild(page, "integrityBanner").visible)

        mouseClick(findChild(page, "repairButton"))
        tryCompare(Notices, "text", "Repaired 1 file.", 5000)
        compare(page.integrityProblems, "")
        verify(!findChild(page, "integrityBanner").visible)
        page.maintenance.integrityCheck(page.project)
        tryCompare(Notices, "text", "Integrity OK \u2014 1 version checked.", 5000)
    }

    function test_export_proposes_the_name_with_underscores() {
        verify(ProjectActions.proposedExportFile("My App").toString().endsWith("/My_App.kivo.zip"))
    }

    function test_clean_names_its_backup_which_can_be_restored_and_deleted() {
        const project = TestProjects.create("Backups", { "a.txt": "stored" })
        TestProjects.write(project.path, "a.txt", "my work")
        const page = openProject(project.id)

        // Clean: the folder goes back to the version, the notice names the backup.
        page.maintenance.cleanWorkingTree(page.project)
        confirm(page)
        tryVerify(() => Notices.text.startsWith("Working tree restored. Uncommitted changes were backed up as "), 5000,
                  Notices.text)
        compare(TestProjects.read(project.path, "a.txt"), "stored")

        // The backup is listed with its version and counts, and brings the work back.
        page.showMore()
        mouseClick(findChild(opened(page, "maintenanceSheet").contentItem, "row:backups"))
        let dialog = opened(page, "backupsDialog")
        tryVerify(() => !dialog.loading && dialog.backups.length === 1)
        waitForRendering(dialog.contentItem)
        const id = dialog.backups[0].id
        verify(Notices.text.indexOf(id) > 0, "the notice named " + id)
        compare(findChild(findChild(dialog.contentItem, "backup:" + id), "summary").text, "On v1.0.0 \u00b7 1 modified")
        mouseClick(findChild(findChild(dialog.contentItem, "backup:" + id), "restoreButton"))
        tryVerify(() => Notices.text.startsWith("Restored backup " + id), 5000, Notices.text)
        compare(TestProjects.read(project.path, "a.txt"), "my work")

        // Delete asks once more, then the list is empty.
        dialog = page.maintenance.showBackups(page.project)
        tryVerify(() => !dialog.loading && dialog.backups.length >= 1)
        waitForRendering(dialog.contentItem)
        const row = findChild(dialog.contentItem, "backup:" + id)
        mouseClick(findChild(row, "deleteButton"))
        compare(findChild(row, "deleteButton").text, "Confirm delete")
        mouseClick(findChild(row, "deleteButton"))
        tryVerify(() => !dialog.loading && dialog.backups.every(backup => backup.id !== id), 5000)
        dialog.close()
    }

    function test_deleting_a_project_keeps_its_backups_and_says_so() {
        const project = TestProjects.create("KeepBackups", { "a.txt": "stored" })
        TestProjects.write(project.path, "a.txt", "my work")
        const page = openProject(project.id)
        page.maintenance.cleanWorkingTree(page.project)
        confirm(page)
        tryVerify(() => Notices.text.startsWith("Working tree restored. Uncommitted changes were backed up as "), 5000)
        tryVerify(() => findChild(page, "confirmDialog") === null)

        page.maintenance.deleteProject(page.project)
        const question = opened(page, "confirmDialog")
        verify(question.message.endsWith(" Its 1 backup of uncommitted work will be kept in the vault's "
                                         + "\"kept-backups\" folder unless you choose otherwise below."),
               question.message)
        const option = findChild(question.contentItem, "confirmOption")
        verify(option.visible)
        compare(option.title, "Also delete its backup")
        verify(!option.checked)
        mouseClick(findChild(question.footer, "continueButton"))
        tryVerify(() => Notices.text.startsWith("Project deleted. Its backups were kept in "), 5000, Notices.text)
        verify(TestVault.exists("kept-backups/" + project.id))
        compare(TestProjects.project(project.id), null)
    }

    function test_deleting_a_project_with_its_backups_when_asked() {
        const project = TestProjects.create("DropBackups", { "a.txt": "stored" })
        TestProjects.write(project.path, "a.txt", "my work")
        const page = openProject(project.id)
        page.maintenance.cleanWorkingTree(page.project)
        confirm(page)
        tryVerify(() => Notices.text.startsWith("Working tree restored."), 5000)
        tryVerify(() => findChild(page, "confirmDialog") === null)

        page.maintenance.deleteProject(page.project)
        const question = opened(page, "confirmDialog")
        mouseClick(findChild(question.contentItem, "confirmOption"))
        mouseClick(findChild(question.footer, "continueButton"))
        tryCompare(Notices, "text", "Project deleted.", 5000)
        verify(!TestVault.exists("kept-backups/" + project.id))
        compare(TestProjects.project(project.id), null)
    }
}
