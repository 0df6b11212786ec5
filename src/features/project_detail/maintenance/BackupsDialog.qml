import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// "Backups": the uncommitted work a rollback, clean or restore saved before
// changing the working folder, newest first, each with its time, the version
// it was made on and its counts. "Restore" brings one back into the working
// folder (whose own differing files are backed up first, so nothing is lost);
// "Delete" asks once more ("Confirm delete") before removing one. Failures
// show in the dialog. `restored(notice)` fires after a restore.
BrutalDialog {
    id: dialog
    objectName: "backupsDialog"

    required property string projectId
    signal restored(string notice)

    property var backups: []
    property bool loading: true
    property bool busy: false
    // The backup whose "Delete" was pressed once, or empty.
    property string deleting: ""

    title: qsTr("Backups")
    width: Math.min(640, (parent ? parent.width : 680) - 48)

    onOpened: reload()
    onClosed: destroy()

    function reload() {
        loading = true
        ProjectActions.listBackups(projectId, function(error, rows) {
            if (!dialog) return
            loading = false
            errorText = error
            backups = error === "" ? rows : []
        })
    }

    function summary(backup) {
        if (backup.problem !== "") return qsTr("Cannot be read: %1").arg(backup.problem)
        const counts = [[backup.added, qsTr("%1 added")], [backup.modified, qsTr("%1 modified")],
                        [backup.deleted, qsTr("%1 deleted")]]
            .filter(count => count[0] > 0).map(count => count[1].arg(count[0]))
        return (backup.checkpoint ? qsTr("Checkpoint · ") : "") + qsTr("On v") + backup.baseVersion
                + (counts.length > 0 ? " · " + counts.join(" · ") : "")
    }

    function restore(id) {
        busy = true
        errorText = ""
        const job = restoreJob.createObject(dialog, { "projectId": projectId, "backupId": id })
        const end = function(show) {
            job.destroy()
            busy = false
            show()
        }
        job.failed.connect(error => end(() => errorText = qsTr("Restore failed: %1").arg(error)))
        job.finished.connect(notice => end(function() {
            dialog.restored(notice)
            dialog.close()
        }))
        job.start()
    }

    Component {
        id: restoreJob
        RestoreBackupJob {}
    }

    function remove(id) {
        if (deleting !== id) {
            deleting = id
            return
        }
        busy = true
        errorText = ""
        ProjectActions.deleteBackup(projectId, id, function(error) {
            if (!dialog) return
            busy = false
            deleting = ""
            if (error !== "") errorText = qsTr("Delete failed: %1").arg(error)
            else reload()
        })
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 8

        BrutalProgressBar {
            Layout.fillWidth: true
            visible: dialog.loading
            indeterminate: true
        }
        AppText {
            objectName: "noBackups"
            visible: !dialog.loading && dialog.backups.length === 0 && dialog.errorText === ""
            text: qsTr("No backups yet. Rollback, clean and restore save uncommitted work here first.")
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 360)
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: BrutalScrollBar {}

            ColumnLayout {
                id: rows
                width: parent.width - 12
                spacing: 8

                Repeater {
                    model: dialog.backups
                    delegate: BrutalCard {
                        required property var modelData
                        id: backupCard
                        objectName: "backup:" + modelData.id
                        Layout.fillWidth: true
                        padding: 12
                        readonly property string when: modelData.createdAt !== null
                                                       ? DateText.format(modelData.createdAt, "MMM d, yyyy · HH:mm:ss")
                                                       : modelData.id
                        Accessible.name: qsTr("Backup of %1").arg(when)
                        Accessible.description: dialog.summary(modelData)

                        RowLayout {
                            anchors.fill: parent
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                AppText {
                                    Layout.fillWidth: true
                                    text: backupCard.when
                                    textStyle: AppTypography.titleMedium
                                    elide: Text.ElideRight
                                }
                                AppText {
                                    objectName: "summary"
                                    Layout.fillWidth: true
                                    text: dialog.summary(modelData)
                                    textStyle: AppTypography.bodySmall
                                    color: modelData.problem !== "" ? Theme.error : Theme.textSecondary
                                    elide: Text.ElideRight
                                }
                            }
                            BrutalTextButton {
                                objectName: "restoreButton"
                                text: qsTr("Restore")
                                Accessible.name: qsTr("Restore the backup of %1").arg(backupCard.when)
                                enabled: !dialog.busy && modelData.problem === ""
                                onClicked: dialog.restore(modelData.id)
                            }
                            BrutalTextButton {
                                objectName: "deleteButton"
                                text: dialog.deleting === modelData.id ? qsTr("Confirm delete") : qsTr("Delete")
                                Accessible.name: text + qsTr(" the backup of ") + backupCard.when
                                enabled: !dialog.busy
                                onClicked: dialog.remove(modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onClicked: dialog.close()
        }
    ]
}
