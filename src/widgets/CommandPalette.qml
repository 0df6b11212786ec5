import QtQuick
import QtQuick.Layouts
import Kivo

// The command palette: three commands as list rows. Choosing one closes the
// palette first, then runs it; dismissing the palette does nothing else.
BrutalDialog {
    id: commandPalette

    required property Item router

    readonly property var commands: [
        { "text": "Go to Home", "icon": "home", "run": function() { commandPalette.router.replace("/home") } },
        { "text": "Create New Project", "icon": "add_box", "run": function() { commandPalette.router.push("/create-project") } },
        { "text": "Open Settings", "icon": "settings", "run": function() { commandPalette.router.push("/settings") } }
    ]

    title: "Command Palette"
    width: 480
    padding: 16
    topPadding: 4

    ColumnLayout {
        width: parent.width
        spacing: 4

        Repeater {
            model: commandPalette.commands

            ShellCommandItem {
                required property var modelData
                objectName: "command:" + modelData.text
                Layout.fillWidth: true
                text: modelData.text
                iconName: modelData.icon
                onClicked: {
                    const command = modelData
                    commandPalette.close()
                    command.run()
                }
            }
        }
    }
}
