import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Kivo

// Asks which folder an imported project tracks when the folder its archive
// records already holds files (`canAdopt`) or cannot be used at all (a
// relative path). The field starts with the recorded folder; "Browse" (or
// typing) picks another. "Use Folder" imports tracking the field's folder
// once it names another one, "Adopt Existing" (offered with `canAdopt`)
// tracks the recorded folder as it is, "Cancel", Escape or a click outside import
// nothing. `finished(options)` fires once when the dialog has closed: the
// import options to try again with, or null.
BrutalDialog {
    id: dialog
    objectName: "importFolderDialog"

    property string recordedFolder
    property bool canAdopt: true
    property string message
    signal finished(var options)

    readonly property alias field: field
    readonly property string chosenFolder: field.text.trim()
    readonly property bool otherFolderChosen: chosenFolder !== "" && chosenFolder !== recordedFolder
    property var _options: null

    title: canAdopt ? qsTr("Project Folder in Use") : qsTr("Choose Project Folder")
    width: Math.min(560, (parent ? parent.width : 600) - 48)

    onClosed: {
        finished(_options)
        destroy()
    }

    function answer(options) {
        _options = options
        close()
    }

    function useChosenFolder() {
        if (otherFolderChosen)
            answer({ "workingFolder": chosenFolder })
    }

    // The folder chooser's answer; an empty path (a cancelled chooser) changes nothing.
    function folderChosen(path) {
        if (path !== "")
            field.text = path
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 16

        AppText {
            objectName: "messageText"
            Layout.fillWidth: true
            text: dialog.message
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            BrutalTextField {
                id: field
                objectName: "folderField"
                Layout.fillWidth: true
                label: qsTr("Project Folder")
                text: dialog.recordedFolder
                onAccepted: dialog.useChosenFolder()
            }
            BrutalButton {
                objectName: "browseButton"
                Layout.preferredHeight: 44
                variant: "outline"
                text: qsTr("Browse")
                iconName: "folder_open"
                onClicked: folderDialog.open()
            }
        }
    }

    FolderDialog {
        id: folderDialog
        title: qsTr("Choose the project folder")
        currentFolder: DialogFolders.home
        onAccepted: dialog.folderChosen(WorkspaceActions.localPath(selectedFolder))
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.close()
        },
        BrutalButton {
            objectName: "adoptButton"
            visible: dialog.canAdopt
            variant: "outline"
            text: qsTr("Adopt Existing")
            onClicked: dialog.answer({ "adoptExistingFolder": true })
        },
        BrutalButton {
            objectName: "useFolderButton"
            variant: "primary"
            text: qsTr("Use Folder")
            enabled: dialog.otherFolderChosen
            onClicked: dialog.useChosenFolder()
        }
    ]
}
