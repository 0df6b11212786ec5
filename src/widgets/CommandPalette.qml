import QtQuick
import QtQuick.Layouts
import Kivo

// The command palette: three commands as list rows. Choosing one closes the
// palette first, then runs it; dismissing the palette does nothing else.
// It opens from the keyboard as often as not, so the first row takes the
// focus, the arrow keys move it round the rows and Return runs the row.
BrutalDialog {
    id: commandPalette

    required property Item router

    readonly property var commands: [
        { "text": qsTr("Go to Home"), "icon": "home", "run": function() { commandPalette.router.replace("/home") } },
        { "text": qsTr("Create New Project"), "icon": "add_box", "run": function() { commandPalette.router.push("/create-project") } },
        { "text": qsTr("Open Settings"), "icon": "settings", "run": function() { commandPalette.router.pushAndClear("/settings") } }
    ]

    title: qsTr("Command Palette")
    width: 480
    padding: 16
    topPadding: 4

    onOpened: focusRow(0)

    // Gives the focus to row `index`, counted round the rows.
    function focusRow(index) {
        const count = rows.count
        rows.itemAt((index % count + count) % count).forceActiveFocus(Qt.TabFocusReason)
    }

    ColumnLayout {
        width: parent.width
        spacing: 4

        Repeater {
            id: rows
            model: commandPalette.commands

            ShellCommandItem {
                required property var modelData
                required property int index
                objectName: "command:" + modelData.text
                Layout.fillWidth: true
                text: modelData.text
                iconName: modelData.icon
                Keys.onDownPressed: commandPalette.focusRow(index + 1)
                Keys.onUpPressed: commandPalette.focusRow(index - 1)
                onClicked: {
                    const command = modelData
                    commandPalette.close()
                    command.run()
                }
            }
        }
    }
}
