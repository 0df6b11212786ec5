import QtQuick
import QtQuick.Templates as T
import Kivo

// A chip: raised-surface background (accent at 15 % when checked), a 1.5 px
// ink outline, 4 px corners, the label in labelMedium. Set `checkable` for a
// filter chip; a plain chip is a label. `iconName` adds a glyph before the text.
T.AbstractButton {
    id: chip

    property string iconName: ""

    focusPolicy: checkable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.name: text
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: AppTypography.labelMedium.font

    HoverHandler {
        enabled: chip.checkable
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Row {
        spacing: 6
        AppIcon {
            visible: chip.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconName
            size: 14
            color: chip.checked ? Theme.accent : Theme.textSecondary
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textStyle: AppTypography.labelMedium
            color: chip.checked ? Theme.accent : Theme.textSecondary
        }
    }

    background: Rectangle {
        radius: Theme.radius
        color: chip.checked ? Theme.tint(Theme.accent, 0.15) : Theme.raisedSurface
        border.width: chip.visualFocus ? Theme.outline : Theme.thinOutline
        border.color: chip.visualFocus ? Theme.accent : Theme.ink
    }
}
