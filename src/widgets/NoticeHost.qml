import QtQuick
import Kivo

// Draws the current notice of `Notices` floating above the bottom of the
// window: surface box, 2 px ink outline, 4 px corners, bodyMedium text; it
// goes after `Notices.duration` or when clicked.
Item {
    id: host

    anchors.fill: parent
    z: 1000

    Rectangle {
        id: box
        objectName: "notice"

        readonly property bool shown: Notices.text !== ""

        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? host.height - height - 24 : host.height + 8
        width: Math.min(host.width - 48, Math.max(320, message.implicitWidth + 40))
        height: message.implicitHeight + 28
        radius: Theme.radius
        color: Theme.surface
        border.width: Theme.outline
        border.color: Theme.ink
        opacity: shown ? 1 : 0
        visible: opacity > 0

        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 180 } }

        AppText {
            id: message
            anchors.centerIn: parent
            width: Math.min(implicitWidth, host.width - 88)
            text: Notices.text
            textStyle: AppTypography.bodyMedium
            color: Theme.text
            wrapMode: Text.Wrap
        }

        TapHandler {
            onTapped: Notices.dismiss()
        }
    }

    Timer {
        id: expiry
        interval: Notices.duration
        onTriggered: Notices.dismiss()
    }

    Connections {
        target: Notices
        function onSerialChanged() {
            expiry.restart()
        }
    }
}
