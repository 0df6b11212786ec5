import QtQuick
import QtQuick.Layouts
import Kivo

// The notification center: the derived notifications, most urgent and newest
// first, a refresh that derives them again, and a tap on one to open its
// project. Holds no state: the list lives in `Providers.notifications`, which
// outlives the dialog; while it is derived again the previous list stays.
BrutalDialog {
    id: center

    required property Item router

    readonly property var cell: Providers.notifications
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
                                 : !cell.value || cell.value.length === 0 ? "empty" : "list"

    // Exposed for tests.
    readonly property alias contentBox: box
    readonly property alias list: list

    padding: 0
    topPadding: 0
    bottomPadding: 0

    function openProject(projectId) {
        close()
        router.push("/project", projectId)
    }

    header: RowLayout {
        spacing: 12

        Rectangle {
            Layout.leftMargin: 20
            Layout.topMargin: 20
            Layout.bottomMargin: 12
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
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
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 0
            AppText {
                text: "Notification Center"
                textStyle: AppTypography.headlineMedium
            }
            AppText {
                text: "Updates from your local projects."
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
            }
        }
        BrutalIconButton {
            objectName: "refreshButton"
            Layout.rightMargin: 16
            Layout.topMargin: 8
            iconName: "refresh"
            toolTipText: "Refresh notifications"
            onClicked: center.cell.invalidate()
        }
    }

    Item {
        id: box
        implicitWidth: center.boxWidth
        implicitHeight: center.boxHeight

        BrutalSpinner {
            anchors.centerIn: parent
            visible: center.mode === "loading"
            width: 32
            height: 32
            strokeWidth: 3
        }

        AppText {
            objectName: "errorText"
            anchors.centerIn: parent
            width: parent.width - 48
            visible: center.mode === "error"
            text: "Unable to load notifications: " + center.cell.error
            textStyle: AppTypography.bodyMedium
            color: Theme.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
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
            model: center.mode === "list" ? center.cell.value : []
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            delegate: NotificationTile {
                width: ListView.view.width
                onTapped: center.openProject(notification.projectId)
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "closeButton"
            text: "Close"
            onClicked: center.close()
        }
    ]
}
