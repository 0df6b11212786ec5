import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// Turns the selected uncommitted changes into a new version: message, the
// changes of the screen's latest scan (fixed while the dialog is open), the
// increment with its preview, tags, author note and the open goals to
// complete. "Commit" scans again and commits through a CommitJob.
// The dialog can be dismissed at any time; a commit still running then
// finishes without `committed` being emitted.
BrutalDialog {
    id: dialog
    objectName: "commitDialog"

    // The project as the screen shows it (it follows the stored record).
    required property var project
    // The screen's latest ChangeSummary (opaque), possibly none.
    required property var summary

    // After a successful commit, just before the dialog closes.
    signal committed()

    property bool busy: false
    property string messageError: ""
    property string filesError: ""
    property string bump: "patch"
    // Goal ids, in the order they were checked.
    property var goalsToComplete: []
    // False once the dialog has closed.
    property bool shown: false

    readonly property real windowWidth: parent ? parent.width : 800
    readonly property real windowHeight: parent ? parent.height : 600
    readonly property AsyncCell goalsCell: Providers.goals(project.id)
    readonly property alias openGoals: openGoals
    readonly property alias changes: changeModel
    readonly property alias messageField: messageField

    title: qsTr("Create Commit")
    header: Item {
        implicitHeight: heading.implicitHeight + 32
        DialogTitle {
            id: heading
            anchors.fill: parent
            anchors.margins: 24
            anchors.bottomMargin: 8
            iconName: "commit"
            title: dialog.title
            subtitle: qsTr("Capture the selected project changes as a snapshot.")
        }
    }

    onOpened: {
        shown = true
        messageField.forceActiveFocus()
    }
    onClosed: {
        shown = false
        if (!busy)
            destroy()
    }

    ChangeListModel {
        id: changeModel
        summary: dialog.summary
    }

    GoalListModel {
        id: goals
        cell: dialog.goalsCell
    }

    // The goals the commit may complete.
    GoalFilterModel {
        id: openGoals
        sourceModel: goals
        unfinishedOnly: true
    }

    // `goal`: the roles of one of the open goals.
    function setGoalChecked(goal, checked) {
        const ids = goalsToComplete.filter(id => id !== goal.goalId)
        if (checked) {
            ids.push(goal.goalId)
            bump = ProjectActions.bumpAfterCheckingGoal(bump, goal.type, goal.priority)
        }
        goalsToComplete = ids
    }

    WorkTask {
        id: commitTask
    }
    task: commitTask
    taskRunning: busy
    taskCancellable: true

    function commit() {
        const refusal = ProjectActions.commitMessageError(messageField.text)
        if (refusal !== "") {
            messageError = refusal
            filesError = ""
            Qt.callLater(reveal, messageErrorLine, messageField)
            return
        }
        busy = true
        errorText = ""
        const job = commitJob.createObject(dialog, {
            "projectId": project.id,
            "message": messageField.text,
            "bump": bump,
            "excludedPaths": changeModel.excludedPaths(),
            "tags": tagsField.text,
            "authorNote": noteField.text,
            "goalsToComplete": goalsToComplete,
            "task": commitTask
        })
        const end = function(show) {
            job.destroy()
            busy = false
            if (!shown) {
                destroy()
                return
            }
            show()
        }
        job.failed.connect(error => end(function() {
            errorText = commitTask.cancelling ? qsTr("Cancelled; nothing was committed.") : qsTr("Commit failed: %1").arg(error)
        }))
        job.refused.connect(refusal => end(function() {
            filesError = refusal
            Qt.callLater(reveal, filesErrorLine)
        }))
        job.finished.connect(() => end(function() {
            committed()
            close()
        }))
        job.start()
    }

    Component {
        id: commitJob
        CommitJob {}
    }

    Flickable {
        id: scroller
        implicitWidth: Math.max(0, Math.min(dialog.windowWidth - 80, 720))
        implicitHeight: Math.max(0, Math.min(dialog.windowHeight * 0.68, 560))
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: BrutalScrollBar {}

        ColumnLayout {
            id: column
            width: scroller.width - 12
            spacing: 10

            BrutalTextField {
                id: messageField
                onAccepted: if (!dialog.busy) dialog.commit()
                objectName: "messageField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: qsTr("Commit message")
                placeholderText: qsTr("Describe what changed in this snapshot")
                onTextEdited: dialog.messageError = ""
            }
            AppText {
                id: messageErrorLine
                objectName: "messageError"
                Layout.fillWidth: true
                visible: dialog.messageError !== ""
                text: dialog.messageError
                textStyle: AppTypography.labelMedium
                color: Theme.error
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                AppText {
                    objectName: "changesHeading"
                    Layout.fillWidth: true
                    text: qsTr("Detected changes (%1)").arg(changeModel.count)
                    textStyle: AppTypography.titleMedium
                    elide: Text.ElideRight
                }
                BrutalTextButton {
                    objectName: "selectAllButton"
                    text: qsTr("Select all")
                    enabled: changeModel.count > 0
                    onClicked: {
                        changeModel.setAllChecked(true)
                        dialog.filesError = ""
                    }
                }
                BrutalTextButton {
                    objectName: "selectNoneButton"
                    text: qsTr("Select none")
                    enabled: changeModel.count > 0
                    onClicked: changeModel.setAllChecked(false)
                }
            }
            Rectangle {
                Layout.fillWidth: true
                // A third of the window for long lists, never less than four rows.
                implicitHeight: Math.min(changeList.contentHeight,
                                         Math.max(108, Math.min(dialog.windowHeight * 0.34, 320)) - 2 * border.width)
                                + 2 * border.width
                radius: Theme.radius
                color: Theme.raisedSurface
                border.width: Theme.thinOutline
                border.color: Theme.ink

                AppText {
                    objectName: "noChanges"
                    visible: changeModel.count === 0
                    anchors.fill: parent
                    anchors.margins: 12
                    text: qsTr("No changed files detected.")
                    textStyle: AppTypography.bodyMedium
                    color: Theme.textSecondary
                    verticalAlignment: Text.AlignVCenter
                }
                ListView {
                    id: changeList
                    objectName: "changeList"
                    anchors.fill: parent
                    anchors.margins: parent.border.width
                    implicitHeight: contentHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: changeModel
                    // An empty list still needs room for its placeholder line.
                    footer: Item { height: changeModel.count === 0 ? 44 : 0 }
                    T.ScrollBar.vertical: BrutalScrollBar {}
                    delegate: BrutalCheckRow {
                        required property int index
                        required property string path
                        required property string changeLabel
                        required checked
                        objectName: "change:" + path
                        width: ListView.view.width
                        compact: true
                        monoTitle: true
                        title: path
                        subtitle: changeLabel
                        onToggled: value => {
                            changeModel.setChecked(index, value)
                            dialog.filesError = ""
                        }
                    }
                }
            }
            AppText {
                id: filesErrorLine
                objectName: "filesError"
                Layout.fillWidth: true
                visible: dialog.filesError !== ""
                text: dialog.filesError
                textStyle: AppTypography.labelMedium
                color: Theme.error
                wrapMode: Text.Wrap
            }

            AppText {
                Layout.topMargin: 6
                text: qsTr("Version increment")
                textStyle: AppTypography.titleMedium
            }
            BrutalSegmented {
                objectName: "bumpControl"
                options: [
                    { "value": "patch", "label": qsTr("Patch") },
                    { "value": "minor", "label": qsTr("Minor") },
                    { "value": "major", "label": qsTr("Major") }
                ]
                currentValue: dialog.bump
                onActivated: value => dialog.bump = value
            }
            RowLayout {
                spacing: 8
                AppIcon {
                    name: "arrow_forward"
                    size: 18
                    color: Theme.accent
                }
                AppText {
                    objectName: "nextVersion"
                    text: qsTr("Next version  v%1").arg(ProjectActions.nextVersion(dialog.project.currentVersion, dialog.bump))
                    textStyle: AppTypography.titleMedium
                    color: Theme.accent
                }
            }

            BrutalTextField {
                id: tagsField
                onAccepted: if (!dialog.busy) dialog.commit()
                objectName: "tagsField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: qsTr("Tags")
            }
            BrutalTextField {
                id: noteField
                onAccepted: if (!dialog.busy) dialog.commit()
                objectName: "noteField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: qsTr("Author note")
            }

            BrutalProgressBar {
                Layout.fillWidth: true
                visible: dialog.goalsCell.loading
                indeterminate: true
            }
            AppText {
                Layout.topMargin: 6
                visible: openGoals.count > 0
                text: qsTr("Complete goals in this commit")
                textStyle: AppTypography.titleMedium
            }
            Repeater {
                model: openGoals
                BrutalCheckRow {
                    required property var model
                    objectName: "goal:" + model.title
                    Layout.fillWidth: true
                    compact: true
                    title: model.title
                    subtitle: model.typeLabel + " · " + model.priorityLabel
                    checked: dialog.goalsToComplete.indexOf(model.goalId) >= 0
                    onToggled: value => dialog.setGoalChecked(model, value)
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            enabled: !dialog.busy
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "commitButton"
            text: qsTr("Commit")
            variant: "primary"
            iconName: "commit"
            loading: dialog.busy
            enabled: !dialog.busy && changeModel.count > 0
            onClicked: dialog.commit()
        }
    ]
}
