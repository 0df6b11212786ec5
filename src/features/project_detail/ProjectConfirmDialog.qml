import QtQuick
import Kivo

// The project screen's confirmation: the title, the message, "Cancel" and
// "Continue". `answered` fires once when the dialog closes: true only after
// "Continue"; "Cancel", Escape or a click outside give false.
BrutalDialog {
    id: dialog
    objectName: "confirmDialog"

    property string message
    signal answered(bool confirmed)

    property bool _confirmed: false

    width: Math.min(520, (parent ? parent.width : 560) - 48)

    AppText {
        width: dialog.availableWidth
        text: dialog.message
        textStyle: AppTypography.bodyMedium
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: "Cancel"
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "continueButton"
            text: "Continue"
            variant: "primary"
            onClicked: {
                dialog._confirmed = true
                dialog.close()
            }
        }
    ]

    onClosed: answered(_confirmed)
}
