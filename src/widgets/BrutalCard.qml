import QtQuick
import QtQuick.Templates as T
import Kivo

// An outlined panel: surface colour, 2 px outline (ink unless `outlineColor`
// says otherwise), 8 px corners, and with `shadow` a hard shadow 5 px right
// and down. Content inside 20 px of padding unless another padding is given.
T.Pane {
    id: card

    property bool shadow: false
    property color outlineColor: Theme.ink

    padding: 20
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    font: AppTypography.bodyMedium.font

    background: Item {
        Rectangle {
            objectName: "shadow"
            visible: card.shadow
            x: Theme.cardShadowOffset
            y: Theme.cardShadowOffset
            width: parent.width
            height: parent.height
            radius: Theme.cardRadius
            color: Theme.shadow
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.cardRadius
            color: Theme.surface
            border.width: Theme.outline
            border.color: card.outlineColor
        }
    }
}
