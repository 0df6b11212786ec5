import QtQuick
import QtQuick.Layouts
import Kivo

// The preview card of a version on the map: version, message, size, date and
// tags, framed in the card's colour; 145 to 170 high as its content needs.
Rectangle {
    id: card

    required property var version
    required property bool isLatest
    required property color cardColor

    readonly property var geometry: ProjectTabsActions.versionMap
    readonly property var tags: version.tags ?? []

    height: Math.min(Math.max(content.implicitHeight + 24, geometry.previewMinHeight), geometry.previewMaxHeight)
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.outline
    border.color: cardColor

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            AppIcon {
                name: "commit"
                size: 16
                color: card.cardColor
            }
            AppText {
                Layout.fillWidth: true
                text: "v" + card.version.version
                textStyle: AppTypography.titleMedium
                elide: Text.ElideRight
            }
            AppText {
                visible: card.isLatest
                text: qsTr("LATEST")
                textStyle: AppTypography.overline
                color: card.cardColor
            }
        }
        AppText {
            objectName: "message"
            Layout.fillWidth: true
            text: card.version.message
            textStyle: AppTypography.bodySmall
            color: Theme.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { Layout.fillHeight: true }
        AppText {
            objectName: "size"
            Layout.fillWidth: true
            text: card.version.fileCount + qsTr(" files · ") + ProjectTabsActions.byteSize(card.version.totalSizeBytes)
            textStyle: AppTypography.labelMedium
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        AppText {
            Layout.fillWidth: true
            text: DateText.format(card.version.createdAt, "MMM d, yyyy · HH:mm")
            textStyle: AppTypography.labelSmall
            color: Theme.textTertiary
            elide: Text.ElideRight
        }
        AppText {
            objectName: "tagLine"
            visible: card.tags.length > 0
            Layout.fillWidth: true
            text: card.tags.map(tag => "#" + tag).join("  ")
            textStyle: AppTypography.labelSmall
            color: card.cardColor
            elide: Text.ElideRight
        }
    }
}
