import QtQuick
import QtQuick.Templates as T
import Kivo

// Draws the current notice of `Notices` floating above the bottom of the
// window: surface box, 2 px ink outline, 4 px corners, bodyMedium text; it
// goes after `Notices.duration` or when clicked. It is a popup of its own
// above every other (z 1000), so a notice raised from an open dialog shows
// over that dialog; it never takes the keyboard and leaves the rest of the
// window to the pointer.
T.Popup {
    id: host

    readonly property bool shown: Notices.text !== ""

    parent: T.Overlay.overlay
    z: 1000
    modal: false
    focus: false
    closePolicy: T.Popup.NoAutoClose
    visible: shown
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 48, Math.max(320, message.implicitWidth + 40)) : 320
    padding: 14
    leftPadding: 20
    rightPadding: 20
    implicitHeight: message.implicitHeight + topPadding + bottomPadding

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180 }
    }

    background: Rectangle {
        objectName: "notice"
        radius: Theme.radius
        color: Theme.surface
        border.width: Theme.outline
        border.color: Theme.ink

        TapHandler {
            onTapped: Notices.dismiss()
        }
    }

    contentItem: AppText {
        id: message
        objectName: "noticeText"
        text: Notices.text
        textStyle: AppTypography.bodyMedium
        color: Theme.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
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
