import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Kivo

// Registers an existing folder as a project under "/create-project": the
// form, validated when "Create Project" is pressed, then the create-project
// workflow on a worker; on success the project list is marked stale and the
// project screen replaces this one.
Page {
    id: page

    required property Item router

    property bool busy: false
    // A folder to fill in at once (one dropped on the window or named on the
    // command line).
    property string initialFolder: ""
    // The display text of the last submission's failure, or empty.
    property string errorText: ""
    // The refused fields of the last submission, as {field: message}.
    property var fieldErrors: ({})
    // Cleared when the page goes, so a late workflow result leaves it alone.
    property var _guard: ({ "alive": true })

    // Exposed for tests.
    readonly property alias nameField: nameField
    readonly property alias descriptionField: descriptionField
    readonly property alias locationField: locationField
    readonly property alias tagsField: tagsField
    readonly property alias versionField: versionField
    readonly property alias createButton: createButton

    // Whether anything was typed that Cancel would lose.
    readonly property bool edited: nameField.text !== "" || descriptionField.text !== ""
                                   || locationField.text !== "" || tagsField.text !== ""
                                   || versionField.text !== "1.0.0"

    // Leaves the page, asking first when that would drop typed input.
    function cancel() {
        if (!edited) {
            router.pop()
            return
        }
        const dialog = discardDialog.createObject(page, {
            "title": qsTr("Discard this project?"), "message": qsTr("What you typed on this page will be lost.")
        })
        dialog.answered.connect(function(confirmed) {
            dialog.destroy()
            if (confirmed)
                page.router.pop()
        })
        dialog.open()
    }

    // Ctrl+Enter creates the project from any field, the description too.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: !page.busy
        onActivated: page.submit()
    }

    Component {
        id: discardDialog
        ProjectConfirmDialog {}
    }

    function form() {
        return {
            "name": nameField.text,
            "description": descriptionField.text,
            "location": locationField.text,
            "initialVersion": versionField.text,
            "tags": tagsField.text
        }
    }

    WorkTask {
        id: createTask
    }

    function submit() {
        if (busy)
            return
        const values = form()
        fieldErrors = WorkspaceActions.validateNewProject(values)
        if (Object.keys(fieldErrors).length > 0)
            return
        busy = true
        errorText = ""
        const guard = _guard
        const job = createJob.createObject(page, Object.assign({ "task": createTask }, values))
        const end = function(show) {
            job.destroy()
            if (!guard.alive)
                return
            page.busy = false
            show()
        }
        job.failed.connect(error => end(function() {
            page.errorText = createTask.cancelling ? qsTr("Cancelled; no project was created.") : error
        }))
        job.finished.connect(projectId => end(function() {
            if (page.StackView.status === StackView.Active)
                page.router.replace("/project", projectId)
        }))
        job.start()
    }

    Component {
        id: createJob
        CreateProjectJob {}
    }

    // The folder chooser's answer: `path` becomes the location, and names
    // the project when no name was typed.
    function folderChosen(path) {
        if (path === "")
            return
        locationField.text = path
        if (nameField.text.trim() === "")
            nameField.text = WorkspaceActions.suggestedProjectName(path)
    }

    title: qsTr("Create Project")
    Accessible.name: page.title
    background: Rectangle { color: Theme.background }

    Component.onDestruction: _guard.alive = false
    Component.onCompleted: folderChosen(initialFolder)

    FolderDialog {
        id: folderDialog
        title: qsTr("Choose the project folder")
        currentFolder: DialogFolders.home
        onAccepted: page.folderChosen(WorkspaceActions.localPath(selectedFolder))
    }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/projects"
        atDestination: false

        AppPageContent {
            anchors.fill: parent
            maxWidth: 720
            spacing: 0

            AppText {
                text: qsTr("Create Project")
                textStyle: AppTypography.displaySmall
            }
            AppText {
                Layout.topMargin: 4
                Layout.fillWidth: true
                text: qsTr("Track an existing local folder without moving it.")
                textStyle: AppTypography.bodyLarge
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }

            BrutalCard {
                Layout.topMargin: 24
                Layout.fillWidth: true
                shadow: true
                padding: 24

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 20

                    BrutalTextField {
                        id: nameField
                        onAccepted: page.submit()
                        objectName: "nameField"
                        Layout.fillWidth: true
                        label: qsTr("Project Name")
                        placeholderText: qsTr("My Awesome App")
                        errorText: page.fieldErrors.name ?? ""
                    }

                    BrutalTextArea {
                        id: descriptionField
                        objectName: "descriptionField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(implicitHeight, 3 * AppTypography.bodyLarge.lineHeight + topPadding + bottomPadding)
                        label: qsTr("Description")
                        placeholderText: qsTr("Optional description…")
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12

                            BrutalTextField {
                                id: locationField
                        onAccepted: page.submit()
                                objectName: "locationField"
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                label: qsTr("Project Location")
                                placeholderText: qsTr("D:\\Projects\\MyApp")
                                errorText: page.fieldErrors.location ?? ""
                            }
                            BrutalButton {
                                objectName: "browseButton"
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredHeight: 44
                                variant: "outline"
                                text: qsTr("Browse")
                                iconName: "folder_open"
                                onClicked: folderDialog.open()
                            }
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: qsTr("The real project stays where it is. Kivo stores version data separately.")
                            textStyle: AppTypography.bodySmall
                            color: Theme.textTertiary
                            wrapMode: Text.Wrap
                        }
                    }

                    BrutalTextField {
                        id: tagsField
                        onAccepted: page.submit()
                        objectName: "tagsField"
                        Layout.fillWidth: true
                        label: qsTr("Tags (Optional)")
                        placeholderText: qsTr("desktop, flutter, client-work")
                    }

                    BrutalTextField {
                        id: versionField
                        onAccepted: page.submit()
                        objectName: "versionField"
                        Layout.fillWidth: true
                        label: qsTr("Initial Version")
                        placeholderText: "1.0.0"
                        text: "1.0.0"
                        errorText: page.fieldErrors.initialVersion ?? ""
                    }

                    TaskProgress {
                        Layout.fillWidth: true
                        visible: page.busy
                        task: createTask
                        cancellable: true
                    }

                    ErrorBox {
                        objectName: "errorBox"
                        Layout.fillWidth: true
                        text: page.errorText
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 12

                        BrutalButton {
                            objectName: "cancelButton"
                            variant: "outline"
                            text: qsTr("Cancel")
                            onClicked: page.cancel()
                        }
                        Item { Layout.fillWidth: true }
                        BrutalButton {
                            id: createButton
                            objectName: "createButton"
                            text: qsTr("Create Project")
                            iconName: "check"
                            loading: page.busy
                            enabled: !page.busy
                            onClicked: page.submit()
                        }
                    }
                }
            }
        }
    }
}
