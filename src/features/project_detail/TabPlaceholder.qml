import QtQuick
import Kivo

// The empty content of a tab that is not built yet: its icon and name, muted.
Item {
    id: placeholder

    property string iconName
    property string label

    Column {
        anchors.centerIn: parent
        spacing: 8
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: placeholder.iconName
            size: 40
            color: Theme.textTertiary
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.label
            textStyle: AppTypography.titleMedium
            color: Theme.textTertiary
        }
    }
}
