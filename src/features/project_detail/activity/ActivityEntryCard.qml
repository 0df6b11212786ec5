import QtQuick
import QtQuick.Layouts
import Kivo

// One history entry: the history icon in the accent, the message, and below
// it the stored event type and the time.
BrutalCard {
    id: card

    // A history entry's roles (of HistoryListModel): message, type, timestamp.
    required property var entry

    Accessible.name: entry.message
    Accessible.description: entry.type + ", " + DateText.format(entry.timestamp, "MMM d, yyyy HH:mm:ss")

    padding: 14

    RowLayout {
        anchors.fill: parent
        spacing: 14

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "history"
            color: Theme.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                objectName: "message"
                Layout.fillWidth: true
                text: card.entry.message
                textStyle: AppTypography.titleMedium
                wrapMode: Text.Wrap
            }
            AppText {
                objectName: "details"
                Layout.fillWidth: true
                text: card.entry.type + " · " + DateText.format(card.entry.timestamp, "MMM d, yyyy · HH:mm:ss")
                textStyle: AppTypography.bodySmall
                color: Theme.textTertiary
                elide: Text.ElideRight
            }
        }
    }
}
