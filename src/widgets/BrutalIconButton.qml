import QtQuick
import QtQuick.Templates as T
import Kivo

// A borderless icon button: a Material Icons glyph, a tooltip, and a
// background that takes `hoverColor` while the pointer is over it (fading
// over 120 ms). The title bar's window buttons, the sidebar toggle and the
// notification center's refresh use it.
T.AbstractButton {
    id: control

    property string iconName
    property real iconSize: 20
    property color iconColor: Theme.text
    property color hoverColor: Theme.tint(Theme.accent, 0.18)
    property string toolTipText
    property real radius: Theme.radius

    // The tooltip, exposed for tests.
    readonly property alias toolTip: tip

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: toolTipText

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.iconColor
        }
    }

    background: Rectangle {
        radius: control.radius
        color: control.hovered ? control.hoverColor : Theme.tint(control.hoverColor, 0)
        border.width: control.visualFocus ? Theme.outline : 0
        border.color: Theme.accent
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    BrutalTooltip {
        id: tip
        text: control.toolTipText
        visible: control.hovered && text !== ""
    }
}
