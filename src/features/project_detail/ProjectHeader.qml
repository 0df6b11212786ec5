import QtQuick
import QtQuick.Layouts
import Kivo

// The top of the project screen: name, description (or the working folder's
// path), the status chip, the current version and the four controls; on one
// row when `compact`.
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

    // One row (smaller name, one line of subtitle, the status, Open Folder
    // and Rollback as icons) for short windows, so that the tab keeps its
    // room.
    property bool compact: false

    padding: compact ? 14 : 20
    Accessible.name: project.name + qsTr(", version ") + project.currentVersion + ", "
                     + (hasChanges ? qsTr("uncommitted changes") : qsTr("clean"))
    Accessible.description: project.description !== "" ? project.description : project.path

    // Wide: the name and the chip above the version and the controls.
    // Compact: everything on one row.
    contentItem: GridLayout {
        rowSpacing: 14
        columnSpacing: header.compact ? 10 : 12

        ColumnLayout {
            Layout.row: 0
            Layout.column: 0
            Layout.columnSpan: header.compact ? 1 : 6
            Layout.fillWidth: true
            Layout.minimumWidth: header.compact ? 120 : 0
            spacing: header.compact ? 0 : 4
            AppText {
                objectName: "projectName"
                Layout.fillWidth: true
                text: header.project.name
                textStyle: header.compact ? AppTypography.headlineMedium : AppTypography.displaySmall
                elide: Text.ElideRight
            }
            AppText {
                objectName: "projectSubtitle"
                Layout.fillWidth: true
                text: header.project.description !== "" ? header.project.description : header.project.path
                textStyle: header.compact ? AppTypography.bodySmall : AppTypography.bodyMedium
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: header.compact ? 1 : 2
                elide: Text.ElideRight
            }
        }

        StatusChip {
            objectName: "statusChip"
            Layout.row: 0
            Layout.column: header.compact ? 2 : 6
            Layout.alignment: header.compact ? Qt.AlignVCenter : Qt.AlignTop
            hasChanges: header.hasChanges
            iconOnly: header.compact
        }

        AppText {
            objectName: "currentVersion"
            Layout.row: header.compact ? 0 : 1
            Layout.column: header.compact ? 1 : 0
            text: "v" + header.project.currentVersion
            textStyle: header.compact ? AppTypography.titleLarge : AppTypography.headlineSmall
            color: Theme.accent
        }
        Item {
            Layout.row: 1
            Layout.column: 1
            Layout.columnSpan: 2
            Layout.fillWidth: true
            visible: !header.compact
        }
        BrutalButton {
            objectName: "openFolderButton"
            Layout.row: header.compact ? 0 : 1
            Layout.column: 3
            visible: !header.compact
            text: qsTr("Open Folder")
            variant: "outline"
            iconName: "folder_open"
            onClicked: header.openFolderRequested()
        }
        BrutalIconButton {
            objectName: "openFolderIcon"
            Layout.row: 0
            Layout.column: 3
            visible: header.compact
            iconName: "folder_open"
            toolTipText: qsTr("Open Folder")
            onClicked: header.openFolderRequested()
        }
        BrutalButton {
            objectName: "commitButton"
            Layout.row: header.compact ? 0 : 1
            Layout.column: 4
            text: qsTr("Commit")
            variant: "primary"
            iconName: "commit"
            enabled: header.hasChanges
            onClicked: header.commitRequested()
        }
        BrutalIconButton {
            objectName: "rollbackIcon"
            Layout.row: 0
            Layout.column: 5
            visible: header.compact
            enabled: header.project.versionCount >= 2
            iconName: "restore"
            toolTipText: qsTr("Rollback")
            onClicked: header.rollbackRequested()
        }
        BrutalButton {
            objectName: "rollbackButton"
            Layout.row: header.compact ? 0 : 1
            Layout.column: 5
            visible: !header.compact
            text: qsTr("Rollback")
            variant: "outline"
            iconName: "restore"
            enabled: header.project.versionCount >= 2
            onClicked: header.rollbackRequested()
        }
        BrutalIconButton {
            objectName: "moreButton"
            Layout.row: header.compact ? 0 : 1
            Layout.column: 6
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            iconName: "more_vert"
            toolTipText: qsTr("More actions")
            onClicked: header.moreRequested()
        }
    }
}
