import QtQuick
import QtQuick.Templates as T
import Kivo

// A flat button: accent label (700/14), a faint accent background while
// hovered, an accent outline when focused from the keyboard. Dialog actions
// such as "Close" and "Cancel" use it. Space and Enter activate it.
T.AbstractButton {
    id: control

    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    hoverEnabled: true
    leftPadding: 14
    rightPadding: 14
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: AppTypography.button.font

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    contentItem: AppText {
        text: control.text
        textStyle: AppTypography.button
        color: control.enabled ? Theme.accent : Theme.textTertiary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: Theme.radius
        color: control.pressed ? Theme.tint(Theme.accent, 0.2)
             : control.hovered ? Theme.tint(Theme.accent, 0.1) : "transparent"
        border.width: control.visualFocus ? Theme.outline : 0
        border.color: Theme.accent
    }
}
