import QtQuick
import QtQuick.Layouts
import Kivo

// Asks for a count: one focused field holding the default, "Cancel" and
// "Apply". "Apply" with anything but a whole number above 0 keeps the dialog
// open and says why. `finished(value)` fires once when the dialog has
// closed: the field's number after "Apply", otherwise null.
BrutalDialog {
    id: dialog
    objectName: "numberDialog"

    property int defaultValue: 0
    signal finished(var value)

    property var _value: null
    readonly property alias field: field

    width: Math.min(420, (parent ? parent.width : 460) - 48)

    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
    }
    onClosed: {
        finished(_value)
        destroy()
    }

    function apply() {
        const parsed = ProjectActions.parseCountAboveZero(field.text)
        errorText = parsed.error ?? ""
        if (errorText !== "")
            return
        _value = parsed.value
        close()
    }

    BrutalTextField {
        id: field
        objectName: "numberField"
        width: dialog.availableWidth
        text: String(dialog.defaultValue)
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onAccepted: dialog.apply()
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "applyButton"
            text: qsTr("Apply")
            variant: "primary"
            onClicked: dialog.apply()
        }
    ]
}
