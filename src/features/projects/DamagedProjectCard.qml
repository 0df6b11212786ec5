import QtQuick
import QtQuick.Layouts
import Kivo

// A project whose record or goals cannot be read: its name (or id), the
// reason and the damaged file, with "Delete" to remove it from the vault
// (after a confirmation; the working folder is never touched). Other
// projects are listed as usual around it.
BrutalCard {
    id: card

    required property var damaged
    signal deleteRequested(string projectId)

    outlineColor: Theme.error

    RowLayout {
        id: content
        width: card.availableWidth
        spacing: 16

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "report"
            size: 28
            color: Theme.error
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            AppText {
                objectName: "title"
                Layout.fillWidth: true
                text: qsTr("%1 cannot be read").arg(card.damaged.name || card.damaged.id)
                textStyle: AppTypography.titleMedium
                elide: Text.ElideRight
            }
            AppText {
                objectName: "reason"
                Layout.fillWidth: true
                text: card.damaged.reason
                textStyle: AppTypography.bodyMedium
                color: Theme.error
                wrapMode: Text.Wrap
            }
            AppText {
                objectName: "file"
                Layout.fillWidth: true
                text: card.damaged.file
                textStyle: AppTypography.bodySmall
                color: Theme.textSecondary
                elide: Text.ElideMiddle
            }
        }
        BrutalButton {
            objectName: "deleteButton"
            Layout.alignment: Qt.AlignVCenter
            text: qsTr("Delete")
            iconName: "delete"
            variant: "danger"
            onClicked: card.deleteRequested(card.damaged.id)
        }
    }
}
