import QtQuick
import QtQuick.Templates as T
import Kivo

// A checkbox row: a 20 px square box with a 2 px ink outline and 4 px
// corners, filled with the accent and a white check mark when checked (a bar
// when partially checked), followed by the text in bodyMedium.
T.CheckBox {
    id: control

    implicitWidth: implicitIndicatorWidth + (text !== "" ? spacing + implicitContentWidth : 0) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight) + topPadding + bottomPadding
    padding: 4
    spacing: 10
    font: AppTypography.bodyMedium.font
    hoverEnabled: true

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        radius: Theme.radius
        color: control.checkState === Qt.Unchecked ? Theme.surface : Theme.accent
        border.width: control.visualFocus ? Theme.focusOutline : Theme.outline
        border.color: control.visualFocus ? Theme.accent : Theme.ink
        opacity: control.enabled ? 1 : 0.5

        AppIcon {
            anchors.centerIn: parent
            visible: control.checkState !== Qt.Unchecked
            name: control.checkState === Qt.PartiallyChecked ? "remove" : "check"
            size: 16
            color: Theme.textOnAccent
        }
    }

    contentItem: AppText {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textStyle: AppTypography.bodyMedium
        color: control.enabled ? Theme.text : Theme.textTertiary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
