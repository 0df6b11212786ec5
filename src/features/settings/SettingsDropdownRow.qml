import QtQuick
import QtQuick.Layouts
import Kivo

// A labelled choice: the label at the left and a 280 wide drop-down at the
// right when the row is at least 600 wide, the label above the drop-down
// otherwise. `options` are {name, label} maps; choosing one emits chosen(name);
// closing the list without a choice emits nothing.
Item {
    id: row

    property string label
    property var options: []
    // The name of the option in force.
    property string value

    readonly property bool sideBySide: width >= 600
    // Exposed for tests.
    readonly property alias comboBox: combo

    signal chosen(string name)

    implicitHeight: layout.implicitHeight

    GridLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        columns: row.sideBySide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 8

        AppText {
            objectName: "label"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: row.label
            textStyle: AppTypography.titleMedium
            elide: Text.ElideRight
        }
        BrutalComboBox {
            id: combo
            objectName: "comboBox"
            Layout.preferredWidth: 280
            Layout.maximumWidth: row.width
            model: row.options
            textRole: "label"
            valueRole: "name"
            currentIndex: row.options.findIndex(option => option.name === row.value)
            onActivated: (index) => row.chosen(row.options[index].name)
        }
    }
}
