import QtQuick
import QtQuick.Templates as T
import Kivo

// One row of a BrutalMenu or of a BrutalComboBox's list: an optional icon
// and the text; the highlighted row is tinted with the accent, a checked row
// shows a check mark.
T.MenuItem {
    id: item

    // A Material Icons name drawn before the text, or empty.
    property string iconName: ""

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    spacing: 10
    font: AppTypography.bodyMedium.font
    hoverEnabled: true

    HoverHandler {
        cursorShape: item.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    contentItem: Row {
        spacing: item.spacing
        AppIcon {
            visible: item.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            size: 18
            color: item.highlighted ? Theme.accent : Theme.text
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textStyle: AppTypography.bodyMedium
            color: !item.enabled ? Theme.textTertiary : item.highlighted ? Theme.accent : Theme.text
            font.weight: item.checked ? Font.Bold : AppTypography.bodyMedium.font.weight
        }
    }

    indicator: AppIcon {
        visible: item.checked
        x: item.width - width - item.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        name: "check"
        size: 18
        color: Theme.accent
    }

    background: Rectangle {
        radius: Theme.radius
        color: item.down ? Theme.tint(Theme.accent, 0.2)
             : item.highlighted ? Theme.tint(Theme.accent, 0.12) : "transparent"
    }
}
