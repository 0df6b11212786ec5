import QtQuick
import QtQuick.Layouts
import Kivo

// Asks for the repository password of the off-site copy `remote`, which is
// then kept in the desktop's secret service, or for this session only when no
// secret service is running (the dialog says which). `provided()` fires once
// the password is kept; Cancel or Escape keeps nothing.
BrutalDialog {
    id: dialog
    objectName: "remotePasswordDialog"

    property string remote
    signal provided()

    readonly property alias field: field

    title: qsTr("Password for %1").arg(remote)
    width: Math.min(480, (parent ? parent.width : 520) - 48)

    onClosed: destroy()

    function submit() {
        if (field.text === "")
            return
        OffsiteCopies.providePassword(remote, field.text)
        close()
        provided()
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        AppText {
            objectName: "passwordKeptText"
            Layout.fillWidth: true
            text: OffsiteCopies.secretServiceAvailable
                  ? qsTr("The password is kept in the desktop's secret service.")
                  : qsTr("No secret service is running: the password is kept for this session only.")
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        BrutalTextField {
            id: field
            objectName: "passwordField"
            Layout.fillWidth: true
            label: qsTr("Repository password")
            echoMode: TextInput.Password
            onAccepted: dialog.submit()
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "usePasswordButton"
            variant: "primary"
            text: qsTr("Use Password")
            enabled: field.text !== ""
            onClicked: dialog.submit()
        }
    ]
}
