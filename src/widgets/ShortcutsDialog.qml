import QtQuick
import QtQuick.Layouts
import Kivo

// The keyboard shortcuts, one row each: the keys on the left, what they do
// on the right. F1 or "?" opens it anywhere in the shell; Escape or "Close"
// closes it.
BrutalDialog {
    id: dialog
    objectName: "shortcutsDialog"

    readonly property var shortcuts: [
        { "keys": "Tab / Shift+Tab", "action": "Move to the next or previous control" },
        { "keys": "Enter / Space", "action": "Press the focused button, open the focused project, version, file or goal" },
        { "keys": "Up / Down", "action": "Move between project cards, list rows and menu rows" },
        { "keys": "Left / Right", "action": "Move between the project screen's tabs" },
        { "keys": "Enter in Search", "action": "Open the first project found (Down: go to its card)" },
        { "keys": "Escape", "action": "Close a dialog or menu; otherwise go back" },
        { "keys": "Alt+Left", "action": "Go back" },
        { "keys": "Ctrl+K", "action": "Open the command palette" },
        { "keys": "Ctrl+0 / Ctrl+G", "action": "Version map: fit all versions / go to a version" },
        { "keys": "Home / End", "action": "Version map: go to the first / newest version" },
        { "keys": "Ctrl+S", "action": "Save the notes (Notes tab)" },
        { "keys": "Ctrl+Enter", "action": "Create the project (New Project screen)" },
        { "keys": "F1 or ?", "action": "Show this list" }
    ]

    title: "Keyboard shortcuts"
    width: Math.min(620, (parent ? parent.width : 660) - 48)

    GridLayout {
        width: dialog.availableWidth
        columns: 2
        columnSpacing: 20
        rowSpacing: 10

        Repeater {
            model: dialog.shortcuts
            AppText {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 0
                text: modelData.keys
                textStyle: AppTypography.mono
                color: Theme.accent
            }
        }
        Repeater {
            model: dialog.shortcuts
            AppText {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 1
                Layout.fillWidth: true
                text: modelData.action
                textStyle: AppTypography.bodyMedium
                wrapMode: Text.Wrap
                Accessible.name: modelData.keys + ": " + modelData.action
            }
        }
    }

    actions: [
        BrutalButton {
            objectName: "closeButton"
            text: "Close"
            variant: "outline"
            onClicked: dialog.close()
        }
    ]
}
