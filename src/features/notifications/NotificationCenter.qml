import QtQuick
import QtQuick.Templates as T
import Kivo

// The notification center: the derived notifications, most urgent and newest
// first, a refresh that derives them again, and a tap on one to open its
// project. Holds no state: the list lives in `Providers.notifications`, which
// outlives the dialog; while it is derived again the previous list stays and
// is updated in place.
BrutalDialog {
    id: center

    required property Item router

    accessibleName: qsTr("Notification Center")

    readonly property AsyncCell cell: Providers.notifications
    // The window the dialog is centred in.
    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    // The list's box: the window's width within [360, 560] and 0.72 of its
    // height within [360, 680].
    readonly property real boxWidth: Math.min(Math.max(windowWidth, 360), 560)
    readonly property real boxHeight: Math.min(Math.max(0.72 * windowHeight, 360), 680)
    // What the box shows: "loading", "error", "empty" or "list".
    readonly property string mode: cell.error !== "" ? "error"
                                 : cell.loading ? "loading"
                                 : notifications.count === 0 ? "empty" : "list"

    // Exposed for tests.
    readonly property alias contentBox: box
    readonly property alias list: list
    readonly property alias notifications: notifications

    padding: 0
    topPadding: 0
    bottomPadding: 0

    NotificationListModel {
        id: notifications
        cell: center.cell
    }

    // A notification of no project (an off-site check that failed) opens Settings.
    function openProject(projectId) {
        close()
        if (projectId === "")
            router.push("/settings")
        else
            router.push("/project", projectId)
    }

    header: Item {
        implicitWidth: center.boxWidth
        implicitHeight: 76

        Rectangle {
            id: bellTile
            x: 20
            y: 20
            width: 40
            height: 40
            radius: Theme.radius
            color: Theme.tint(Theme.accent, 0.15)
            border.width: Theme.thinOutline
            border.color: Theme.accent
            AppIcon {
                anchors.centerIn: parent
                name: "notifications_none"
                color: Theme.accent
            }
        }
        Column {
            anchors.left: bellTile.right
            anchors.leftMargin: 14
            anchors.right: refresh.left
            anchors.rightMargin: 8
            anchors.verticalCenter: bellTile.verticalCenter
            AppText {
                width: parent.width
                text: qsTr("Notification Center")
                textStyle: AppTypography.headlineMedium
                elide: Text.ElideRight
            }
            AppText {
                width: parent.width
                text: qsTr("Updates from your local projects.")
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
        }
        BrutalIconButton {
            id: refresh
            objectName: "refreshButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: bellTile.verticalCenter
            iconName: "refresh"
            toolTipText: qsTr("Refresh notifications")
            onClicked: center.cell.invalidate()
        }
    }

    Item {
        id: box
        implicitWidth: center.boxWidth
        implicitHeight: center.boxHeight

        CellStatus {
            anchors.fill: parent
            cell: center.cell
            errorPrefix: qsTr("Unable to load notifications: ")
        }

        NotificationEmptyState {
            anchors.centerIn: parent
            visible: center.mode === "empty"
        }

        ListView {
            id: list
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            visible: center.mode === "list"
            model: notifications
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: BrutalScrollBar {}

            delegate: NotificationTile {
                required property var model
                width: ListView.view.width
                notification: model
                onTapped: center.openProject(notification.projectId)
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onClicked: center.close()
        }
    ]
}
