import QtQuick
import QtQuick.Layouts
import Kivo

// The top of the project screen: name, description (or the working folder's
// path), the status chip, the current version and the four controls.
// Commit is enabled only while the folder has changes, Rollback only for a
// project of two or more versions.
BrutalCard {
    id: header

    required property var project
    required property bool hasChanges

    signal openFolderRequested()
    signal commitRequested()
    signal rollbackRequested()
    signal moreRequested()

    padding: 20

    contentItem: ColumnLayout {
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                AppText {
                    objectName: "projectName"
                    Layout.fillWidth: true
                    text: header.project.name
                    textStyle: AppTypography.displaySmall
                    elide: Text.ElideRight
                }
                AppText {
                    objectName: "projectSubtitle"
                    Layout.fillWidth: true
                    text: header.project.description !== "" ? header.project.description : header.project.path
                    textStyle: AppTypography.bodyMedium
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            StatusChip {
                objectName: "statusChip"
                Layout.alignment: Qt.AlignTop
                hasChanges: header.hasChanges
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            AppText {
                objectName: "currentVersion"
                text: "v" + header.project.currentVersion
                textStyle: AppTypography.headlineSmall
                color: Theme.accent
            }
            Item { Layout.fillWidth: true }
            BrutalButton {
                objectName: "openFolderButton"
                text: "Open Folder"
                variant: "outline"
                iconName: "folder_open"
                onClicked: header.openFolderRequested()
            }
            BrutalButton {
                objectName: "commitButton"
                text: "Commit"
                variant: "primary"
                iconName: "commit"
                enabled: header.hasChanges
                onClicked: header.commitRequested()
            }
            BrutalButton {
                objectName: "rollbackButton"
                text: "Rollback"
                variant: "outline"
                iconName: "restore"
                enabled: header.project.versionCount >= 2
                onClicked: header.rollbackRequested()
            }
            BrutalIconButton {
                objectName: "moreButton"
                iconName: "more_vert"
                toolTipText: "More actions"
                onClicked: header.moreRequested()
            }
        }
    }
}
