import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kivo

// The list of every project under "/projects": search, status filter, sort
// direction, one card per project, leading to a project and to the
// create-project screen. The list reloads by itself after every workflow
// of this app that changes it; coming back from a screen opened here also
// reloads it, to show what changed outside the app (kivo-cli) meanwhile.
Page {
    id: page

    required property Item router

    readonly property AsyncCell projects: Providers.projects
    readonly property AsyncCell damagedProjects: Providers.damagedProjects
    // Exposed for tests.
    readonly property alias listModel: listModel
    readonly property alias searchField: searchField
    readonly property alias filterBox: filterBox
    readonly property alias sortButton: sortButton

    // Set while a screen opened from here is on top; cleared on return.
    property bool _awaitingReturn: false

    function openProject(projectId) {
        _awaitingReturn = true
        router.push("/project", projectId)
    }

    function openFirstMatch() {
        if (projectRepeater.count > 0)
            openProject(projectRepeater.itemAt(0).project.id)
    }

    function openCreateProject() {
        _awaitingReturn = true
        router.push("/create-project")
    }

    // Removes a project that cannot be read, after asking. The job belongs
    // to the router, so that its notice shows even once the page has gone.
    function deleteDamagedProject(projectId) {
        const job = deleteJob.createObject(router, { "projectId": projectId })
        const end = function(text) {
            Notices.show(text)
            job.destroy()
        }
        job.refused.connect(error => page ? end(qsTr("Delete failed: %1").arg(error)) : job.destroy())
        job.failed.connect(error => end(qsTr("Delete failed: %1").arg(error)))
        job.finished.connect(end)
        job.confirmationNeeded.connect(function(question) {
            if (!page) {
                job.destroy()
                return
            }
            deleteConfirm.title = question.title
            deleteConfirm.message = question.message
            deleteConfirm.optionText = question.option
            deleteConfirm.optionChecked = false
            deleteConfirm.job = job
            deleteConfirm.open()
        })
        job.start()
    }

    Component {
        id: deleteJob
        DeleteProjectJob {}
    }

    ProjectConfirmDialog {
        id: deleteConfirm

        property DeleteProjectJob job

        onAnswered: (confirmed, deleteBackups) => {
            job.answer(confirmed, deleteBackups)
            if (!confirmed)
                job.destroy()
        }
    }

    title: qsTr("Projects")
    Accessible.name: page.title
    background: Rectangle { color: Theme.background }

    // Typing searches at once; Enter then opens the first project found.
    StackView.onActivated: {
        searchField.forceActiveFocus()
        if (_awaitingReturn) {
            _awaitingReturn = false
            Providers.refreshProjectList()
        }
    }

    ProjectListModel {
        id: listModel
        projects: page.projects.value || []
        query: searchField.text
    }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/projects"

        CellStatus {
            id: status
            anchors.fill: parent
            cell: page.projects
            errorPrefix: qsTr("Error: ")
            textStyle: AppTypography.bodyLarge
        }

        AppPageContent {
            anchors.fill: parent
            maxWidth: 1240
            visible: status.ready
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Projects")
                    textStyle: AppTypography.displaySmall
                    elide: Text.ElideRight
                }
                BrutalButton {
                    objectName: "newProjectButton"
                    text: qsTr("New Project")
                    iconName: "add"
                    onClicked: page.openCreateProject()
                }
            }
            AppText {
                Layout.topMargin: 4
                Layout.fillWidth: true
                text: qsTr("Browse and manage your local project vault.")
                textStyle: AppTypography.bodyLarge
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.topMargin: 24
                Layout.fillWidth: true
                spacing: 12

                BrutalTextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    leftPadding: 42
                    placeholderText: qsTr("Search name, description, tag…")
                    Accessible.name: qsTr("Search projects")
                    // Enter opens the first (or only) project shown; Down
                    // moves to its card.
                    Keys.onReturnPressed: page.openFirstMatch()
                    Keys.onEnterPressed: page.openFirstMatch()
                    Keys.onDownPressed: {
                        if (projectRepeater.count > 0)
                            projectRepeater.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
                    }

                    AppIcon {
                        x: 12
                        y: (searchField.height - searchField.bottomInset - height) / 2
                        name: "search"
                        size: 20
                        color: Theme.textSecondary
                    }
                }
                BrutalComboBox {
                    id: filterBox
                    objectName: "filterBox"
                    Layout.preferredWidth: 160
                    model: listModel.filterOptions
                    textRole: "label"
                    valueRole: "name"
                    Accessible.name: qsTr("Status filter: %1").arg(displayText)
                    onActivated: listModel.filter = currentValue
                }
                BrutalIconButton {
                    id: sortButton
                    objectName: "sortButton"
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    iconName: listModel.newestFirst ? "arrow_downward" : "arrow_upward"
                    toolTipText: listModel.newestFirst ? qsTr("Newest first") : qsTr("Oldest first")
                    onClicked: listModel.newestFirst = !listModel.newestFirst
                }
            }

            ColumnLayout {
                objectName: "damagedList"
                Layout.topMargin: 20
                Layout.fillWidth: true
                spacing: 12
                visible: damagedRepeater.count > 0

                Repeater {
                    id: damagedRepeater
                    model: page.damagedProjects.value || []

                    DamagedProjectCard {
                        required property var modelData
                        Layout.fillWidth: true
                        damaged: modelData
                        onDeleteRequested: (projectId) => page.deleteDamagedProject(projectId)
                    }
                }
            }

            ColumnLayout {
                objectName: "projectList"
                Layout.topMargin: 20
                Layout.fillWidth: true
                spacing: 12
                // Hidden when empty: the layout would otherwise keep the
                // height of the cards a search has just filtered out, pushing
                // "No projects match your filters" out of sight.
                visible: listModel.count > 0

                Repeater {
                    id: projectRepeater
                    model: listModel

                    ProjectCardDelegate {
                        Layout.fillWidth: true
                        onOpened: (projectId) => page.openProject(projectId)
                    }
                }
            }

            ProjectsEmptyState {
                objectName: "emptyState"
                Layout.topMargin: 20
                Layout.fillWidth: true
                visible: listModel.count === 0 && (listModel.totalCount > 0 || damagedRepeater.count === 0)
                vaultEmpty: listModel.totalCount === 0
            }
        }
    }
}
