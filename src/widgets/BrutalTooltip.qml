import QtQuick
import QtQuick.Templates as T
import Kivo

// The tooltip: a surface box with a 2 px ink outline and 4 px corners, text
// in bodySmall. Bind `visible` to the hover of the control it explains.
T.ToolTip {
    id: tip

    delay: 500
    margins: 6
    padding: 8
    topPadding: 5
    bottomPadding: 5
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: AppText {
        text: tip.text
        textStyle: AppTypography.bodySmall
        color: Theme.text
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radius
        border.width: Theme.outline
        border.color: Theme.ink
    }
}
