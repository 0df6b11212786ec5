import QtQuick
import Kivo

// The project screen's confirmation: the title, the message, an optional
// check box (`optionText`, unticked at first), "Cancel" and "Continue".
// `answered` fires once when the dialog closes: true only after "Continue";
// "Cancel", Escape or a click outside give false; with whether the box was
// ticked.
BrutalDialog {
    id: dialog
    objectName: "confirmDialog"

    property string message
    property string optionText: ""
    property bool optionChecked: false
    signal answered(bool confirmed, bool optionChecked)

    property bool _confirmed: false

    width: Math.min(520, (parent ? parent.width : 560) - 48)

    Column {
        width: dialog.availableWidth
        spacing: 12
        AppText {
            width: parent.width
            text: dialog.message
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        BrutalCheckRow {
            id: option
            objectName: "confirmOption"
            width: parent.width
            visible: dialog.optionText !== ""
            title: dialog.optionText
            checked: dialog.optionChecked
            onToggled: value => dialog.optionChecked = value
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "continueButton"
            text: qsTr("Continue")
            variant: "primary"
            onClicked: {
                dialog._confirmed = true
                dialog.close()
            }
        }
    ]

    // The box takes the keyboard first, so that Tab goes on to the buttons.
    onOpened: if (optionText !== "") option.forceActiveFocus(Qt.TabFocusReason)
    onClosed: answered(_confirmed, optionChecked)
}
