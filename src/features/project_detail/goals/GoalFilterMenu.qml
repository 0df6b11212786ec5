import QtQuick
import Kivo

// One filter of the goals tab: a drop-down labelled `label` whose first
// entry, "<label>: All", means no filter, followed by the values of one goal
// enumeration. `value` is the chosen stored name, or empty for all.
BrutalComboBox {
    id: menu

    required property string label
    // The enumeration's { value, label } entries in menu order.
    required property var choices
    property string value: ""

    signal chosen(string value)

    readonly property var entries: [{ "text": qsTr("%1: All").arg(label), "value": "" }].concat(
        choices.map(choice => ({ "text": choice.label, "value": choice.value })))

    implicitWidth: 145
    model: entries
    textRole: "text"
    valueRole: "value"
    currentIndex: Math.max(0, entries.findIndex(entry => entry.value === value))
    onActivated: index => chosen(entries[index].value)

    delegate: BrutalMenuItem {
        id: entry
        required property var modelData
        required property int index
        width: ListView.view.width
        highlighted: menu.highlightedIndex === index
        checked: menu.currentIndex === index
        contentItem: AppText {
            text: entry.modelData.text
            textStyle: AppTypography.bodyMedium
            color: entry.highlighted ? Theme.accent : Theme.text
            elide: Text.ElideRight
            rightPadding: 22
        }
    }

    FloatingLabel {
        text: menu.label
        floating: true
        restingX: menu.leftPadding
    }
}
