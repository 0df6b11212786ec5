import QtQuick
import QtQuick.Templates as T
import Kivo

// One row of the command palette: icon and text, tinted with the accent
// while hovered or focused.
T.AbstractButton {
    id: row

    property string iconName

    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: text

    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: Theme.radius
        color: row.pressed ? Theme.tint(Theme.accent, 0.2)
             : row.hovered || row.visualFocus ? Theme.tint(Theme.accent, 0.12) : Theme.tint(Theme.accent, 0)
        border.width: row.visualFocus ? Theme.outline : 0
        border.color: Theme.accent
    }

    contentItem: Row {
        spacing: 14
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName
            color: Theme.text
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            textStyle: AppTypography.titleMedium
        }
    }
}
