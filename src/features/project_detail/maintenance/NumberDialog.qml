import QtQuick
import QtQuick.Layouts
import Kivo

// Asks for a whole number: one focused field holding the default,
// "Cancel" and "Apply". `finished(value)` fires once when the dialog has
// closed: the field's whole number after "Apply", otherwise null (also for
// text that is not a whole number).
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
        _value = ProjectActions.parseWholeNumber(field.text)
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
            text: "Cancel"
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "applyButton"
            text: "Apply"
            variant: "primary"
            onClicked: dialog.apply()
        }
    ]
}
