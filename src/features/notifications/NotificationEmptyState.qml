import QtQuick
import Kivo

// What the notification center shows when there is nothing to report.
Column {
    spacing: 8

    AppIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "notifications_none"
        size: 48
        color: Theme.accent
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("You\u2019re all caught up")
        textStyle: AppTypography.titleLarge
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("No active deadlines or project alerts.")
        textStyle: AppTypography.bodyMedium
        color: Theme.textSecondary
    }
}
