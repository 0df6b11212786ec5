import QtQuick
import QtQuick.Templates as T
import Kivo

// An outlined panel: surface colour, 2 px outline (ink unless `outlineColor`
// says otherwise), 8 px corners, and with `shadow` a hard shadow 5 px right
// and down. Content inside 20 px of padding unless another padding is given.
// A card that acts (a project, a goal) sets `focusable`: Tab then stops on it
// and its keyboard focus shows as an accent ring around it.
T.Pane {
    id: card

    property bool shadow: false
    property color outlineColor: Theme.ink
    property bool focusable: false

    activeFocusOnTab: focusable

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
        Rectangle {
            objectName: "focusRing"
            x: -4
            y: -4
            width: parent.width + 8
            height: parent.height + 8
            radius: Theme.cardRadius + 4
            color: "transparent"
            border.width: Theme.focusOutline
            border.color: Theme.accent
            visible: card.focusable && card.activeFocus
        }
    }
}
