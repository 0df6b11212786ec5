import QtQuick
import QtQuick.Templates as T
import Kivo

// One sidebar entry: icon and label, or the icon alone centred while labels
// are hidden. The selected entry is tinted with the accent and outlined.
T.AbstractButton {
    id: item

    property string iconName
    property bool selected: false
    property bool showLabel: true

    implicitHeight: 44
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    leftPadding: 14
    rightPadding: 14
    Accessible.name: text

    Keys.onReturnPressed: item.clicked()
    Keys.onEnterPressed: item.clicked()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: Theme.radius
        color: item.selected ? Theme.tint(Theme.accent, 0.12)
             : item.hovered ? Theme.tint(Theme.text, 0.06) : Theme.tint(Theme.accent, 0)
        border.width: item.selected ? Theme.thinOutline : item.visualFocus ? Theme.outline : 0
        border.color: item.selected ? Theme.divider : Theme.accent
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    contentItem: Item {
        AppIcon {
            id: glyph
            x: item.showLabel ? 0 : (parent.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            size: 20
            color: item.selected ? Theme.accent : Theme.text
        }
        AppText {
            visible: item.showLabel
            anchors.left: glyph.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textStyle: AppTypography.style(item.selected ? 700 : 500, 14, 1.4, 0)
            color: item.selected ? Theme.accent : Theme.text
            elide: Text.ElideRight
        }
    }

    BrutalTooltip {
        text: item.text
        visible: item.hovered && !item.showLabel
        x: item.width + 8
        y: (item.height - implicitHeight) / 2
    }
}
