import QtQuick
import QtQuick.Layouts
import Kivo

// Returns the working folder to an earlier version and discards the newer
// ones. The candidates are the versions below the current one, newest
// first; "Rollback" re-checks the target, asks for confirmation naming what
// will be discarded and changed, and runs a RollbackJob. It can be dismissed at any time; a rollback still
// running then finishes without `rolledBack` being emitted.
BrutalDialog {
    id: dialog
    objectName: "rollbackDialog"

    // The project as the screen shows it (it follows the stored record).
    required property var project
    // The rollback target: the caller's version at first, or empty.
    property string chosenVersion: ""
    // The project screen, whose confirm(title, message, onAnswer) asks.
    required property Item screen

    // After a successful rollback, just before the dialog closes.
    signal rolledBack()

    property bool busy: false
    // While the cost of the rollback is worked out, before asking.
    property bool previewing: false
    property bool shown: false

    readonly property AsyncCell versionsCell: Providers.versions(project.id)
    readonly property bool loaded: !versionsCell.loading && versionsCell.error === ""
    // Whether the latest loaded list has a version to go back to; true until
    // a list has loaded.
    readonly property bool hasCandidates: !loaded || candidates.count > 0
    // The candidates' roles, highest first, and the position of the choice.
    readonly property var choices: {
        const rows = []
        for (let row = 0; row < candidates.count; ++row)
            rows.push(candidates.get(row))
        return rows
    }
    readonly property int chosenIndex: choices.findIndex(version => version.version === chosenVersion)

    VersionListModel {
        id: versions
        cell: dialog.versionsCell
    }

    RollbackCandidatesModel {
        id: candidates
        sourceModel: versions
        currentVersion: dialog.project.currentVersion
    }

    title: qsTr("Rollback version")
    header: Item {
        implicitHeight: heading.implicitHeight + 32
        DialogTitle {
            id: heading
            anchors.fill: parent
            anchors.margins: 24
            anchors.bottomMargin: 8
            iconName: "history"
            tone: Theme.error
            toneOpacity: 0.12
            title: dialog.title
            subtitle: qsTr("Restore the project to an earlier snapshot.")
        }
    }

    onOpened: shown = true
    onClosed: {
        shown = false
        if (!busy)
            destroy()
    }

    WorkTask {
        id: rollbackTask
    }
    task: rollbackTask
    taskRunning: busy

    function rollback() {
        const target = chosenVersion
        if (target === "")
            return
        errorText = ""
        previewing = true
        const job = rollbackJob.createObject(dialog, { "projectId": project.id, "target": target, "task": rollbackTask })
        job.confirmationNeeded.connect(() => previewing = false)
        jobFlow.run(job, {
            "wanted": () => shown,
            "running": () => busy = true,
            "refused": function(error) {
                previewing = false
                if (shown)
                    errorText = error
            },
            "failed": function(failure) {
                busy = false
                if (!shown) {
                    destroy()
                    return
                }
                errorText = qsTr("Rollback failed: %1").arg(failure)
            },
            "finished": function() {
                busy = false
                if (!shown) {
                    destroy()
                    return
                }
                rolledBack()
                close()
            }
        })
    }

    JobFlow {
        id: jobFlow
        screen: dialog.screen
    }
    Component {
        id: rollbackJob
        RollbackJob {}
    }

    Item {
        implicitWidth: 600
        implicitHeight: content.implicitHeight

        BrutalSpinner {
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: dialog.versionsCell.loading
        }
        AppText {
            objectName: "loadError"
            anchors.left: parent.left
            anchors.right: parent.right
            visible: !dialog.versionsCell.loading && !dialog.loaded
            text: dialog.versionsCell.error
            textStyle: AppTypography.bodyMedium
            color: Theme.error
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            id: content
            width: parent.width
            visible: dialog.loaded
            spacing: 14

            // With candidates: the current version, the note and the choice.
            Rectangle {
                Layout.fillWidth: true
                visible: dialog.hasCandidates
                implicitHeight: currentRow.implicitHeight + 24
                radius: Theme.radius
                color: Theme.raisedSurface
                border.width: Theme.thinOutline
                border.color: Theme.ink
                RowLayout {
                    id: currentRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    AppIcon {
                        name: "info"
                        size: 20
                        color: Theme.info
                    }
                    AppText {
                        objectName: "currentVersionText"
                        Layout.fillWidth: true
                        text: qsTr("Current version: v%1").arg(dialog.project.currentVersion)
                        textStyle: AppTypography.titleMedium
                    }
                }
            }
            AppText {
                Layout.fillWidth: true
                visible: dialog.hasCandidates
                text: qsTr("Ignored files such as .git/.vscode stay untouched.")
                textStyle: AppTypography.bodySmall
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.hasCandidates
                spacing: 6
                AppText {
                    text: qsTr("Rollback to")
                    textStyle: AppTypography.labelMedium
                    color: Theme.textSecondary
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    AppIcon {
                        name: "restore"
                        size: 22
                        color: Theme.textSecondary
                    }
                    BrutalComboBox {
                        id: versionBox
                        objectName: "versionBox"
                        Accessible.name: qsTr("Version to roll back to: %1").arg(displayText)
                        Layout.fillWidth: true
                        model: dialog.choices.map(version => "v" + version.version + " — " + version.message)
                        currentIndex: dialog.chosenIndex
                        displayText: dialog.chosenIndex >= 0 ? model[dialog.chosenIndex] : ""
                        // A new model resets the index; the choice stays the dialog's.
                        onModelChanged: currentIndex = Qt.binding(() => dialog.chosenIndex)
                        onActivated: index => dialog.chosenVersion = dialog.choices[index].version
                    }
                }
            }

            // Without candidates.
            Rectangle {
                objectName: "noCandidates"
                Layout.fillWidth: true
                visible: !dialog.hasCandidates
                implicitHeight: noneRow.implicitHeight + 24
                radius: Theme.radius
                color: Theme.tint(Theme.success, 0.10)
                border.width: Theme.thinOutline
                border.color: Theme.success
                RowLayout {
                    id: noneRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    AppIcon {
                        name: "check_circle_outline"
                        size: 20
                        color: Theme.success
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("There are no older snapshots available to restore.")
                        textStyle: AppTypography.bodyMedium
                        wrapMode: Text.Wrap
                    }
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
            objectName: "rollbackButton"
            text: qsTr("Rollback")
            variant: "danger"
            iconName: "restore"
            loading: dialog.busy || dialog.previewing
            enabled: !dialog.busy && !dialog.previewing && dialog.chosenVersion !== "" && dialog.hasCandidates
            onClicked: dialog.rollback()
        }
    ]
}
