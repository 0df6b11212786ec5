import QtQuick
import QtQuick.Templates as T
import Kivo

// A slim scroll bar: an ink handle at 35 % (60 % while hovered or dragged)
// with 4 px corners, shown only while its view is longer than its page.
T.ScrollBar {
    id: bar

    implicitWidth: 10
    implicitHeight: 10
    padding: 2
    minimumSize: 0.08
    Accessible.name: orientation === Qt.Vertical ? qsTr("Vertical scroll bar") : qsTr("Horizontal scroll bar")
    visible: size < 1.0
    hoverEnabled: true

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: Theme.radius
        color: Theme.tint(Theme.ink, bar.pressed || bar.hovered ? 0.6 : 0.35)
    }
}
