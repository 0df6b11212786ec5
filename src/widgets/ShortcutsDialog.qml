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
        { "keys": qsTr("Tab / Shift+Tab"), "action": qsTr("Move to the next or previous control") },
        { "keys": qsTr("Enter / Space"), "action": qsTr("Press the focused button, open the focused project, version, file or goal") },
        { "keys": qsTr("Up / Down"), "action": qsTr("Move between project cards, list rows and menu rows") },
        { "keys": qsTr("Left / Right"), "action": qsTr("Move between the project screen's tabs") },
        { "keys": qsTr("Enter in Search"), "action": qsTr("Open the first project found (Down: go to its card)") },
        { "keys": qsTr("Escape"), "action": qsTr("Close a dialog or menu; otherwise go back") },
        { "keys": qsTr("Alt+Left"), "action": qsTr("Go back") },
        { "keys": qsTr("Ctrl+K"), "action": qsTr("Open the command palette") },
        { "keys": qsTr("Ctrl+0 / Ctrl+G"), "action": qsTr("Version map: fit all versions / go to a version") },
        { "keys": qsTr("Home / End"), "action": qsTr("Version map: go to the first / newest version") },
        { "keys": qsTr("Ctrl+S"), "action": qsTr("Save the notes (Notes tab)") },
        { "keys": qsTr("Ctrl+Enter"), "action": qsTr("Create the project (New Project screen)") },
        { "keys": qsTr("F1 or ?"), "action": qsTr("Show this list") }
    ]

    title: qsTr("Keyboard shortcuts")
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
            text: qsTr("Close")
            variant: "outline"
            onClicked: dialog.close()
        }
    ]
}
