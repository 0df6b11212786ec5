import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// Adds an off-site copy: a name, a restic repository location (a folder, a
// USB disk, sftp:…, rest:…, s3:…, rclone:…) and its password. An empty or
// missing repository is made; its progress shows with Cancel. Failures (a
// wrong password, an unreachable location, restic missing) stay in the
// dialog; success closes it and says what was added.
BrutalDialog {
    id: dialog
    objectName: "addRemoteDialog"

    readonly property alias nameField: nameField
    readonly property alias locationField: locationField
    readonly property alias passwordField: passwordField
    readonly property bool complete: nameField.text.trim() !== "" && locationField.text.trim() !== ""
                                     && passwordField.text !== ""

    title: qsTr("Add Off-site Copy")
    width: Math.min(560, (parent ? parent.width : 600) - 48)
    task: addTask
    taskCancellable: true
    // While the remote is being added the dialog stays, so that its password
    // is kept when the add ends; Cancel under the progress stops it.
    closePolicy: taskRunning ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    onClosed: destroy()

    WorkTask {
        id: addTask
    }

    Component {
        id: addJob
        AddRemoteJob {}
    }

    function submit() {
        if (!complete || taskRunning)
            return
        errorText = ""
        taskRunning = true
        const job = addJob.createObject(dialog, { "name": nameField.text.trim(), "location": locationField.text.trim(),
                                                  "password": passwordField.text, "task": addTask })
        job.failed.connect(function(error) {
            job.destroy()
            dialog.taskRunning = false
            dialog.errorText = addTask.cancelling ? qsTr("Cancelled; nothing was added.") : error
        })
        job.finished.connect(function(notice) {
            job.destroy()
            dialog.taskRunning = false
            Notices.show(notice)
            dialog.close()
        })
        job.start()
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        BrutalTextField {
            id: nameField
            objectName: "remoteNameField"
            Layout.fillWidth: true
            label: qsTr("Name")
            placeholderText: qsTr("usb-disk")
            enabled: !dialog.taskRunning
            onAccepted: dialog.submit()
        }
        BrutalTextField {
            id: locationField
            objectName: "remoteLocationField"
            Layout.fillWidth: true
            label: qsTr("Location")
            placeholderText: qsTr("/media/backup/kivo or sftp:user@host:/srv/kivo")
            enabled: !dialog.taskRunning
            onAccepted: dialog.submit()
        }
        BrutalTextField {
            id: passwordField
            objectName: "remotePasswordField"
            Layout.fillWidth: true
            label: qsTr("Repository password")
            echoMode: TextInput.Password
            enabled: !dialog.taskRunning
            onAccepted: dialog.submit()
        }
        AppText {
            Layout.fillWidth: true
            text: (OffsiteCopies.secretServiceAvailable
                   ? qsTr("The password is kept in the desktop's secret service.")
                   : qsTr("No secret service is running: the password is kept for this session only."))
                  + " " + qsTr("An empty or missing repository is created.")
            textStyle: AppTypography.bodySmall
            color: Theme.textTertiary
            wrapMode: Text.Wrap
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            enabled: !dialog.taskRunning
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "addRemoteButton"
            variant: "primary"
            text: qsTr("Add")
            enabled: dialog.complete && !dialog.taskRunning
            loading: dialog.taskRunning
            onClicked: dialog.submit()
        }
    ]
}
