import QtQuick
import QtQuick.Templates as T
import Kivo

// One tab of the project screen's tab bar: icon and label, drawn in the
// accent colour on a faint accent fill when selected. Screen readers see a
// page tab; Left and Right move the keyboard to the neighbouring tab.
T.TabButton {
    id: tab

    property string iconName
    property bool selected: false

    checkable: false
    Accessible.name: text
    checked: selected
    Keys.onRightPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onLeftPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Keys.onReturnPressed: tab.clicked()
    Keys.onEnterPressed: tab.clicked()
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Row {
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: tab.iconName
            size: 18
            color: tab.selected ? Theme.accent : Theme.textSecondary
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: tab.text
            textStyle: AppTypography.labelLarge
            color: tab.selected ? Theme.accent : Theme.text
        }
    }

    background: Rectangle {
        radius: Theme.radius
        color: tab.selected ? Theme.tint(Theme.accent, 0.12)
             : tab.hovered ? Theme.tint(Theme.accent, 0.06) : "transparent"
        border.width: tab.visualFocus ? Theme.outline : 0
        border.color: Theme.accent
    }
}
