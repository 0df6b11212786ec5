import QtQuick
import QtQuick.Layouts
import Kivo

// What the projects list shows when no card is listed: a crossed-out
// folder, a heading and a line, telling an empty vault from a search or
// filter that hides every project.
BrutalCard {
    id: card

    property bool vaultEmpty: true

    implicitHeight: 180

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 6

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "folder_off"
            size: 40
            color: Theme.textTertiary
        }
        AppText {
            objectName: "heading"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            text: card.vaultEmpty ? qsTr("No projects yet") : qsTr("No projects match your filters")
            textStyle: AppTypography.headlineSmall
        }
        AppText {
            objectName: "line"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: card.availableWidth
            text: card.vaultEmpty ? qsTr("Create your first project to start versioning locally.")
                                  : qsTr("Try a different search or filter.")
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
