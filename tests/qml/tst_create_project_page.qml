import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "CreateProjectPage"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }

    function init() {
        TestProjects.reset()
    }

    // The form opened from the projects list, as the user reaches it.
    function openForm() {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/projects" })
        router.push("/create-project")
        tryCompare(router, "busy", false)
        return router
    }

    function fill(page, values) {
        for (const key in values)
            page[key + "Field"].text = values[key]
    }

    function projectCount() {
        const index = TestVault.readText("index.json")
        return index === "" ? 0 : JSON.parse(index).projects.length
    }

    function test_validation_runs_on_submit_only_data() {
        return [
            { tag: "all empty", values: {}, name: "Name is required", location: "Folder is required", version: "" },
            { tag: "blank", values: { "name": "  ", "location": " " }, name: "Name is required",
              location: "Folder is required", version: "" },
            { tag: "two-part version", values: { "name": "A", "location": "/tmp", "version": "1.0" }, name: "",
              location: "", version: "Use MAJOR.MINOR.PATCH" }
        ]
    }

    function test_validation_runs_on_submit_only(data) {
        const page = openForm().currentItem
        fill(page, data.values)
        compare(page.nameField.errorText, "", "nothing is checked while typing")
        compare(page.versionField.text, data.values.version ?? "1.0.0")

        mouseClick(page.createButton)
        compare(page.nameField.errorText, data.name)
        compare(page.locationField.errorText, data.location)
        compare(page.versionField.errorText, data.version)
        verify(!page.busy)
        wait(100)
        compare(projectCount(), 0, "nothing is created")
    }

    function test_location_errors_show_their_display_text_data() {
        return [
            { tag: "missing path", file: false, text: "Exception: Selected path does not exist." },
            { tag: "a file", file: true, text: "Exception: Selected path is not a folder." }
        ]
    }

    function test_location_errors_show_their_display_text(data) {
        const router = openForm()
        const page = router.currentItem
        const path = TestProjects.folder("parent") + "/target"
        if (data.file)
            TestProjects.write(TestProjects.folder("parent"), "target", "x")
        fill(page, { "name": "Target", "location": path })
        mouseClick(page.createButton)
        verify(page.busy)
        verify(!page.createButton.enabled, "a busy form cannot be submitted twice")
        tryCompare(page, "busy", false, 5000)

        const box = findChild(page, "errorBox")
        verify(box.visible)
        compare(findChild(box, "errorText").text, data.text)
        verify(Qt.colorEqual(box.border.color, "#EF4444"))
        compare(page.nameField.text, "Target", "the fields stay as they were")
        verify(router.currentItem === page)
        compare(projectCount(), 0)
    }

    function test_successful_creation_opens_the_project() {
        const router = openForm()
        const page = router.currentItem
        const folder = TestProjects.folder("Alpha")
        TestProjects.write(folder, "main.c", "int main;")
        fill(page, { "name": "Alpha", "location": folder, "tags": " ui, ,desktop,ui " })
        mouseClick(page.createButton)

        tryVerify(function() { return router.currentItem instanceof ProjectDetailPage }, 5000)
        tryCompare(router, "busy", false)
        compare(router.depth, 2, "the project screen replaced the form")
        const id = router.currentItem.projectId
        const record = JSON.parse(TestVault.readText("projects/" + id + "/meta.json"))
        compare(record.name, "Alpha")
        compare(record.version_count, 1)
        compare(record.tags, ["ui", "desktop", "ui"])

        router.pop()
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof ProjectsPage, "back leads past the form")
        tryCompare(router.currentItem.listModel, "count", 1)
    }

    function test_enter_submits_and_cancel_asks_before_dropping_input() {
        let router = openForm()
        let page = router.currentItem
        const folder = TestProjects.folder("Beta")
        fill(page, { "name": "Beta", "location": folder })
        page.nameField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(function() { return router.currentItem instanceof ProjectDetailPage }, 5000)
        compare(projectCount(), 1)

        // Nothing typed: Cancel just leaves.
        router = openForm()
        page = router.currentItem
        mouseClick(findChild(page, "cancelButton"))
        tryVerify(function() { return router.currentItem instanceof ProjectsPage })

        // Something typed: Cancel asks, and "Cancel" in the question keeps the input.
        router = openForm()
        page = router.currentItem
        fill(page, { "name": "Gamma" })
        mouseClick(findChild(page, "cancelButton"))
        let question = findChild(page, "confirmDialog")
        tryCompare(question, "opened", true)
        mouseClick(findChild(question.footer, "cancelButton"))
        tryVerify(function() { return findChild(page, "confirmDialog") === null })
        verify(router.currentItem === page)
        compare(page.nameField.text, "Gamma")
        mouseClick(findChild(page, "cancelButton"))
        question = findChild(page, "confirmDialog")
        tryCompare(question, "opened", true)
        mouseClick(findChild(question.footer, "continueButton"))
        tryVerify(function() { return router.currentItem instanceof ProjectsPage })
    }

    function test_chosen_folder_names_an_unnamed_project() {
        const page = openForm().currentItem
        page.folderChosen("/home/u/work/Alpha/")
        compare(page.locationField.text, "/home/u/work/Alpha/")
        compare(page.nameField.text, "Alpha")

        page.nameField.text = "Mine"
        page.folderChosen("/home/u/work/Beta")
        compare(page.locationField.text, "/home/u/work/Beta")
        compare(page.nameField.text, "Mine", "a typed name stays")

        page.folderChosen("")
        compare(page.locationField.text, "/home/u/work/Beta", "a cancelled choice changes nothing")
    }
}
