import QtQuick
import QtQuick.Layouts
import Kivo

// Settings' off-site copies: each remote with its location and last check,
// "Check" (restic's check, with progress and Cancel) and "Remove"; "Add…";
// the "copy after each commit" switch; and, when no secret service is
// running, that passwords are kept for this session only.
SettingsSection {
    id: section

    title: qsTr("Off-site Copies")

    // The remote being checked, or empty.
    property string checking: ""

    WorkTask {
        id: checkTask
    }

    Component {
        id: checkJob
        CheckRemoteJob {}
    }
    Component {
        id: addDialog
        AddRemoteDialog {}
    }
    Component {
        id: passwordDialog
        RemotePasswordDialog {}
    }

    // Remotes added by kivo-cli since the app started show too.
    Component.onCompleted: OffsiteCopies.reload()

    function check(remote) {
        if (checking !== "")
            return
        checking = remote
        const job = checkJob.createObject(section, { "remote": remote, "task": checkTask })
        const end = function(show) {
            job.destroy()
            section.checking = ""
            show()
        }
        job.passwordNeeded.connect(name => end(function() {
            const dialog = passwordDialog.createObject(section, { "remote": name })
            dialog.provided.connect(() => section.check(name))
            dialog.open()
        }))
        job.failed.connect(error => end(function() {
            Notices.show(checkTask.cancelling ? qsTr("Check cancelled.") : qsTr("Check failed: %1").arg(error))
        }))
        job.finished.connect(notice => end(function() { Notices.show(notice) }))
        job.start()
    }

    function remove(remote) {
        OffsiteCopies.removeRemote(remote, function(error) {
            Notices.show(error !== "" ? qsTr("Remove failed: %1").arg(error)
                                      : qsTr("Removed %1; its repository is left as it is.").arg(remote))
        })
    }

    AppText {
        Layout.fillWidth: true
        text: qsTr("Copies of every version and record in restic repositories: another disk, an SFTP server or any storage restic reaches.")
        textStyle: AppTypography.bodyMedium
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
    AppText {
        objectName: "noSecretServiceText"
        Layout.fillWidth: true
        visible: !OffsiteCopies.secretServiceAvailable
        text: qsTr("No secret service is running: passwords are kept for this session only.")
        textStyle: AppTypography.bodyMedium
        color: Theme.warning
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        wrapMode: Text.Wrap
    }
    AppText {
        objectName: "remotesErrorText"
        Layout.fillWidth: true
        visible: OffsiteCopies.remotesError !== ""
        text: qsTr("Unable to read the off-site copies: %1").arg(OffsiteCopies.remotesError)
        textStyle: AppTypography.bodyMedium
        color: Theme.error
        wrapMode: Text.Wrap
    }

    Repeater {
        model: OffsiteCopies.remotes
        delegate: RowLayout {
            id: row
            required property var modelData
            objectName: "remoteRow_" + modelData.name
            Layout.fillWidth: true
            spacing: 12

            AppIcon {
                name: "cloud_queue"
                color: Theme.textSecondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                // Read as one line: name, location and last check.
                Accessible.role: Accessible.StaticText
                Accessible.name: row.modelData.name + ", " + row.modelData.location + ", " + lastCheck.text
                AppText {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    textStyle: AppTypography.titleMedium
                    elide: Text.ElideRight
                }
                AppText {
                    Layout.fillWidth: true
                    text: row.modelData.location
                    textStyle: AppTypography.mono
                    color: Theme.textSecondary
                    elide: Text.ElideMiddle
                }
                AppText {
                    id: lastCheck
                    objectName: "lastCheckText"
                    Layout.fillWidth: true
                    text: row.modelData.lastCheck !== ""
                          ? qsTr("Checked %1").arg(DateText.format(row.modelData.lastCheck, "MMM d, yyyy HH:mm"))
                          : qsTr("Never checked")
                    textStyle: AppTypography.bodySmall
                    color: Theme.textTertiary
                }
            }
            BrutalButton {
                objectName: "checkButton"
                variant: "outline"
                text: qsTr("Check")
                Accessible.name: qsTr("Check %1").arg(row.modelData.name)
                loading: section.checking === row.modelData.name
                enabled: section.checking === ""
                onClicked: section.check(row.modelData.name)
            }
            BrutalButton {
                objectName: "removeButton"
                variant: "outline"
                text: qsTr("Remove")
                Accessible.name: qsTr("Remove %1").arg(row.modelData.name)
                enabled: section.checking !== row.modelData.name
                onClicked: section.remove(row.modelData.name)
            }
        }
    }
    TaskProgress {
        objectName: "checkProgress"
        Layout.fillWidth: true
        visible: section.checking !== ""
        task: checkTask
        cancellable: true
    }
    BrutalButton {
        objectName: "addRemoteOpenButton"
        text: qsTr("Add\u2026")
        iconName: "add"
        onClicked: addDialog.createObject(section).open()
    }
    BrutalCheckRow {
        objectName: "copyAfterCommitRow"
        Layout.fillWidth: true
        title: qsTr("Copy after each commit")
        subtitle: qsTr("Each commit is copied to every off-site copy in the background; failures appear in the notification center.")
        subtitleLines: 2
        checked: AppPreferencesState.copyAfterCommit
        onToggled: (checked) => AppPreferencesState.setCopyAfterCommit(checked)
    }
}
