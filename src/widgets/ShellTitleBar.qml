import QtQuick
import QtQuick.Layouts
import Kivo

// The application's own title bar, 48 px high: logo and title at the left,
// the notification button and the three window buttons at the right.
// Dragging the bar outside its buttons moves the window; a double click
// maximises or restores it.
Rectangle {
    id: bar

    // Emitted by the bell.
    signal notificationsRequested()

    // Exposed for tests.
    readonly property alias notificationButton: bell

    implicitHeight: 48
    color: Theme.surface

    // A hard shadow of black at 26 % two pixels below the bar, over the content.
    Rectangle {
        y: parent.height
        width: parent.width
        height: 2
        color: Theme.titleBarShadow
    }
    Rectangle {
        y: parent.height - height
        width: parent.width
        height: Theme.thinOutline
        color: Theme.frameLine
    }

    DragHandler {
        target: null
        onActiveChanged: if (active) DesktopWindow.startDragging()
    }
    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        onDoubleTapped: DesktopWindow.toggleMaximize()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        spacing: 10

        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            RoundedImage {
                anchors.fill: parent
                source: "qrc:/assets/kivo_logo.png"
                radius: 5
            }
            Rectangle {
                anchors.fill: parent
                radius: 5
                color: "transparent"
                border.width: Theme.thinOutline
                border.color: Theme.frameLine
            }
        }

        AppText {
            Layout.fillWidth: true
            text: qsTr("Kivo Project Manager")
            textStyle: AppTypography.titleLarge
            elide: Text.ElideRight
        }

        ShellNotificationButton {
            id: bell
            onClicked: bar.notificationsRequested()
        }

        Row {
            Layout.fillHeight: true
            BrutalIconButton {
                objectName: "minimizeButton"
                width: 46
                height: 48
                radius: 0
                iconName: "remove"
                iconSize: 17
                toolTipText: qsTr("Minimize")
                onClicked: DesktopWindow.minimize()
            }
            BrutalIconButton {
                objectName: "maximizeButton"
                width: 46
                height: 48
                radius: 0
                iconName: "crop_square"
                iconSize: 17
                toolTipText: qsTr("Maximize / restore")
                onClicked: DesktopWindow.toggleMaximize()
            }
            BrutalIconButton {
                objectName: "closeButton"
                width: 46
                height: 48
                radius: 0
                iconName: "close"
                iconSize: 17
                iconColor: Theme.windowCloseIcon
                hoverColor: Theme.tint(Theme.error, 0.22)
                toolTipText: qsTr("Close")
                onClicked: DesktopWindow.close()
            }
        }
    }
}
