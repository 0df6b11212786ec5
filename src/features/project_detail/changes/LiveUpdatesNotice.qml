import QtQuick
import QtQuick.Layouts
import Kivo

// The amber line saying that the working folder is not watched completely
// (the screen then also rescans it every few seconds).
Rectangle {
    id: notice

    // "Live updates limited: " and the reason.
    required property string message

    implicitHeight: row.implicitHeight + 12
    radius: Theme.radius
    color: Theme.tint(Theme.warning, 0.10)
    border.width: Theme.thinOutline
    border.color: Theme.warning

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 10

        AppIcon {
            name: "sync_problem"
            size: 18
            color: Theme.warning
        }
        AppText {
            objectName: "liveUpdatesText"
            Layout.fillWidth: true
            text: notice.message
            textStyle: AppTypography.bodyMedium
            wrapMode: Text.Wrap
        }
    }
}
