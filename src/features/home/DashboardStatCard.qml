import QtQuick
import QtQuick.Layouts
import Kivo

// One statistic of the dashboard: its icon in its colour, the value in large
// bold figures and the label under it.
BrutalCard {
    id: card

    property string label
    property string value
    property string iconName
    property color accent: Theme.accent

    shadow: true
    padding: 16
    Accessible.name: label + ": " + value

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: Theme.radius
            color: Theme.tint(card.accent, 0.15)
            border.width: Theme.thinOutline
            border.color: card.accent

            AppIcon {
                anchors.centerIn: parent
                name: card.iconName
                size: 20
                color: card.accent
            }
        }
        Item { Layout.fillHeight: true }
        AppText {
            objectName: "value"
            Layout.fillWidth: true
            text: card.value
            textStyle: AppTypography.displaySmall
            elide: Text.ElideRight
        }
        AppText {
            objectName: "label"
            Layout.fillWidth: true
            text: card.label
            textStyle: AppTypography.labelMedium
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
    }
}
