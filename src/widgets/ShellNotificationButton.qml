import QtQuick
import Kivo

// The bell of the title bar: 52 × 48, with a red badge counting the derived
// notifications (none while they load or when deriving failed; "99+" above
// 99) and a tooltip saying how many there are.
BrutalIconButton {
    id: button

    readonly property AsyncCell cell: Providers.notifications
    readonly property int count: cell.loading || cell.error !== "" ? 0 : notifications.count
    readonly property string badgeText: count > 99 ? "99+" : String(count)

    // Implicit: the title bar lays it out.
    implicitWidth: 52
    implicitHeight: 48
    radius: 0
    iconName: "notifications_none"
    iconSize: 19
    toolTipText: count === 0 ? qsTr("Notifications")
                 : count === 1 ? qsTr("1 notification") : qsTr("%1 notifications").arg(count)

    NotificationListModel {
        id: notifications
        cell: button.cell
    }

    Rectangle {
        objectName: "badge"
        visible: button.count > 0
        // Right of the bell's centre, kept inside the button when it grows.
        x: Math.min(button.width / 2 + 2, button.width - width - 2)
        y: 9
        width: Math.max(16, label.implicitWidth + 8)
        height: 16
        radius: height / 2
        color: Theme.error
        border.width: Theme.thinOutline
        border.color: Theme.surface

        AppText {
            id: label
            anchors.centerIn: parent
            text: button.badgeText
            textStyle: AppTypography.style(600, 9, 1.2, 0)
            color: "#FFFFFF"
        }
    }
}
