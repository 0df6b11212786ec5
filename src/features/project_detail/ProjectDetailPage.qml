import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The screen of one project: header, the line saying that live updates are
// limited, changes banner, integrity banner, tab bar and the selected tab. It
// keeps the working folder's state current through its
// ProjectWatchController and opens the commit, rollback, compare and
// maintenance dialogs. Every late result checks `shown` first.
Page {
    id: page

    required property Item router
    // The id of the project shown (text).
    required property string projectId

    readonly property AsyncCell projectCell: Providers.project(projectId)
    // The project record, or null when it is not loaded or does not exist.
    readonly property var project: projectCell.value ?? null
    // The record last loaded (kept while a reload fails), which the dialogs
    // open over the screen follow.
    readonly property var shownProject: project ?? _lastProject
    property var _lastProject: null
    onProjectChanged: if (project !== null) _lastProject = project
    // The current version the folder was last compared with; another writer
    // (kivo-cli, another window) committing or rolling back moves it, and the
    // folder is compared again.
    property string comparedVersion: ""
    readonly property string currentVersion: project?.currentVersion ?? ""
    onCurrentVersionChanged: {
        if (currentVersion === "") return
        if (comparedVersion !== "" && comparedVersion !== currentVersion) watch.rescan()
        comparedVersion = currentVersion
    }
    // From the latest scan; before the first one, from the stored record.
    readonly property bool hasChanges: watch.hasSummary ? watch.changeCount > 0
                                                        : project !== null && project.hasUncommittedChanges
    property int selectedTab: 0
    // False once the screen has gone.
    property bool shown: true
    // The notice of the latest integrity check that found problems; empty
    // while none are known. The integrity banner offers a repair meanwhile.
    property string integrityProblems: ""
    // A repair of the snapshots is running.
    property bool busy: false
    // An integrity check or an export from the maintenance menu is running;
    // `task` shows its progress under the banners.
    property bool taskRunning: false
    readonly property WorkTask task: WorkTask {}
    readonly property alias watch: watch
    readonly property alias maintenance: maintenance

    readonly property var tabs: [
        { "label": qsTr("Overview"), "icon": "timeline" },
        { "label": qsTr("Goals"), "icon": "outlined_flag" },
        { "label": qsTr("Activity"), "icon": "history" },
        { "label": qsTr("Files"), "icon": "folder_open" },
        { "label": qsTr("Notes"), "icon": "sticky_note_2" }
    ]

    title: qsTr("Project")
    Accessible.name: project ? project.name : title
    background: Rectangle { color: Theme.background }

    Component.onCompleted: watch.start()
    Component.onDestruction: shown = false

    ProjectWatchController {
        id: watch
        projectId: page.projectId
        onIntegrityWarning: text => {
            page.integrityProblems = text
            Notices.show(text)
        }
    }

    // Asks `title`/`message` with "Cancel" and "Continue" and calls
    // `onAnswer(confirmed)` once the dialog has closed.
    // With `optionText`, a check box under the message, whose state is
    // `onAnswer`'s second argument.
    function confirm(title, message, onAnswer, optionText) {
        const dialog = confirmDialog.createObject(page, { "title": title, "message": message,
                                                          "optionText": optionText ?? "" })
        dialog.answered.connect(function(confirmed, optionChecked) {
            dialog.destroy()
            onAnswer(confirmed, optionChecked)
        })
        dialog.open()
        return dialog
    }

    function openFolder() {
        ProjectActions.openFolder(project.path)
    }

    // What the commit, rollback and compare dialogs run after changing the project:
    // the folder is compared with the new current version.
    function _afterDialogChange() {
        watch.rescan()
    }

    function showCommit() {
        const dialog = commitDialog.createObject(page, { "project": project, "summary": watch.summary })
        dialog.project = Qt.binding(() => page.shownProject)
        dialog.summary = Qt.binding(() => watch.summary)
        dialog.committed.connect(_afterDialogChange)
        dialog.open()
        return dialog
    }

    // `version`: the version chosen by the caller, or empty.
    function showRollback(version) {
        const dialog = rollbackDialog.createObject(page, {
            "project": project, "chosenVersion": version ?? "", "screen": page
        })
        dialog.project = Qt.binding(() => page.shownProject)
        dialog.rolledBack.connect(_afterDialogChange)
        dialog.open()
        return dialog
    }

    // Compares `second` (older, from) with `first` (newer, to), as the
    // Overview tab hands them; an empty state is the working folder.
    function showDiff(id, first, second) {
        const dialog = diffDialog.createObject(page, {
            "projectId": id, "fromVersion": second, "toVersion": first, "screen": page
        })
        dialog.restored.connect(_afterDialogChange)
        dialog.open()
        return dialog
    }

    // The versions that changed `path`, each with its diff.
    function showFileHistory(path) {
        const dialog = fileHistoryDialog.createObject(page, { "projectId": projectId, "path": path })
        dialog.open()
        return dialog
    }

    // Restores `paths` of `version` into the working folder after asking;
    // the outcome shows as a notice.
    function restoreFiles(version, paths) {
        jobFlow.run(restoreFilesJob.createObject(page, { "projectId": projectId, "version": version, "paths": paths }), {
            "finished": function(notice) {
                if (!shown)
                    return
                _afterDialogChange()
                Notices.show(notice)
            },
            "failed": error => shown && Notices.show(qsTr("Restore failed: %1").arg(error))
        })
    }

    function showMore() {
        const shownProject = project
        const sheet = maintenanceSheet.createObject(page)
        sheet.chosen.connect(function(action) { maintenance.run(action, shownProject) })
        sheet.open()
        return sheet
    }

    ProjectMaintenance {
        id: maintenance
        screen: page
    }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/projects"
        atDestination: false

        Item {
            anchors.fill: parent

            BrutalSpinner {
                anchors.centerIn: parent
                width: 32
                height: 32
                visible: page.projectCell.loading
            }

            AppText {
                objectName: "stateText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 48)
                visible: !page.projectCell.loading && (page.projectCell.error !== "" || page.project === null)
                text: page.projectCell.error !== "" ? qsTr("Error: %1").arg(page.projectCell.error) : qsTr("Project not found.")
                textStyle: AppTypography.titleLarge
                color: page.projectCell.error !== "" ? Theme.error : Theme.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Loader {
                id: layoutLoader
                anchors.fill: parent
                active: page.project !== null && page.projectCell.error === ""
                sourceComponent: projectLayout
            }
        }
    }

    // The page scrolls (wheel or scroll bar) when the window is too short for
    // the header, the banners and a tab of its minimum height; the tab keeps
    // that height and never gets squeezed. Drags stay with the tab (the map
    // pans with them), so the page itself does not flick.
    Component {
        id: projectLayout

        Flickable {
            id: pageScroller
            objectName: "pageScroller"
            contentWidth: width
            contentHeight: pageColumn.height
            clip: true
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: BrutalScrollBar {}
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                enabled: pageScroller.contentHeight > pageScroller.height
                onWheel: event => {
                    const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 60
                    pageScroller.contentY = Math.max(0, Math.min(pageScroller.contentHeight - pageScroller.height,
                                                                 pageScroller.contentY - step))
                }
            }

            ColumnLayout {
                id: pageColumn
                width: pageScroller.width
                height: Math.max(pageScroller.height, implicitHeight)
                spacing: 16

                ProjectHeader {
                    objectName: "projectHeader"
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    project: page.project
                    hasChanges: page.hasChanges
                    // Short windows (below about 750 px) keep the header to one row.
                    compact: page.height < 700
                    onOpenFolderRequested: page.openFolder()
                    onCommitRequested: page.showCommit()
                    onRollbackRequested: page.showRollback("")
                    onMoreRequested: page.showMore()
                }

                LiveUpdatesNotice {
                    objectName: "liveUpdatesNotice"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    visible: watch.limitationText !== ""
                    message: watch.limitationText
                }

                ChangesBanner {
                    objectName: "changesBanner"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    visible: page.hasChanges
                    changeCount: watch.changeCount
                    onScanRequested: watch.rescan()
                    onCommitRequested: page.showCommit()
                }

                IgnoredFilesNotice {
                    objectName: "ignoredFilesNotice"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    message: watch.ignoredText
                }

                OffsiteCopyBar {
                    objectName: "offsiteCopyBar"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    projectId: page.projectId
                    currentVersion: page.project ? page.project.currentVersion : ""
                }

                IntegrityBanner {
                    objectName: "integrityBanner"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    visible: page.integrityProblems !== ""
                    problems: page.integrityProblems
                    busy: page.busy
                    onRepairRequested: maintenance.repair(page.project)
                }

                Rectangle {
                    objectName: "taskBanner"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    visible: page.taskRunning
                    implicitHeight: taskProgress.implicitHeight + 24
                    radius: Theme.radius
                    color: Theme.raisedSurface
                    border.width: Theme.thinOutline
                    border.color: Theme.ink
                    TaskProgress {
                        id: taskProgress
                        anchors.fill: parent
                        anchors.margins: 12
                        task: page.task
                        cancellable: true
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24 + Theme.cardShadowOffset
                    implicitHeight: tabRow.implicitHeight + 6

                    Row {
                        id: tabRow
                        spacing: 4
                        Accessible.role: Accessible.PageTabList
                        Accessible.name: qsTr("Project sections")
                        Repeater {
                            model: page.tabs
                            ProjectTabButton {
                                required property var modelData
                                required property int index
                                objectName: "tab" + index
                                text: modelData.label
                                iconName: modelData.icon
                                selected: page.selectedTab === index
                                onClicked: page.selectedTab = index
                            }
                        }
                    }
                    BrutalDivider {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                    }
                }

                // Only the selected tab exists: each is built when chosen and
                // dropped when left, so a tab's loads run while it is shown.
                Loader {
                    id: tabLoader
                    objectName: "tabLoader"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // Room for a usable map (300 px of canvas) or a few goal
                    // cards, which fits a 1280 × 800 window with the changes
                    // banner; the files tab asks for eight rows of files. The
                    // version map's details panel fits in the map's height,
                    // so selecting a version leaves the page where it is.
                    Layout.minimumHeight: page.selectedTab === 3 ? 500 : 390
                    Layout.preferredHeight: Layout.minimumHeight
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: 24
                    sourceComponent: [versionMapTab, goalsTab, activityTab, filesTab, notesTab][page.selectedTab]
                }
            }
        }
    }

    Component {
        id: versionMapTab
        VersionMapTab {
            project: page.project
            onCompareRequested: (toState, fromState) => page.showDiff(page.projectId, toState, fromState)
            onRollbackRequested: version => page.showRollback(version)
        }
    }
    Component {
        id: goalsTab
        GoalsTab {
            projectId: page.projectId
        }
    }
    Component {
        id: activityTab
        ActivityTab {
            projectId: page.projectId
        }
    }
    Component {
        id: filesTab
        FilesTab {
            project: page.project
            onCompareRequested: (version, path) => page.showDiff(page.projectId, "", version).select(path)
            onRestoreRequested: (version, path) => page.restoreFiles(version, [path])
            onHistoryRequested: path => page.showFileHistory(path)
        }
    }
    Component {
        id: notesTab
        NotesTab {
            projectId: page.projectId
        }
    }

    Component {
        id: confirmDialog
        ProjectConfirmDialog {}
    }
    JobFlow {
        id: jobFlow
        screen: page
    }
    Component {
        id: restoreFilesJob
        RestoreFilesJob {}
    }
    Component {
        id: commitDialog
        CommitDialog {}
    }
    Component {
        id: rollbackDialog
        RollbackDialog {}
    }
    Component {
        id: diffDialog
        DiffDialog {}
    }
    Component {
        id: fileHistoryDialog
        FileHistoryDialog {}
    }
    Component {
        id: maintenanceSheet
        MaintenanceSheet {}
    }
}
