import QtQuick
import QtQuick.Layouts
import Kivo

// A menu of the goal editor: the values of one goal enumeration with their
// labels, labelled on its outline; `value` is the chosen stored name.
BrutalComboBox {
    id: menu

    required property string label
    // The enumeration's { value, label } entries in menu order.
    required property var choices
    property string value

    signal chosen(string value)

    Layout.fillWidth: true
    implicitWidth: 160
    model: choices
    textRole: "label"
    valueRole: "value"
    currentIndex: Math.max(0, choices.findIndex(choice => choice.value === value))
    onActivated: index => chosen(choices[index].value)

    FloatingLabel {
        text: menu.label
        floating: true
        restingX: menu.leftPadding
    }
}
