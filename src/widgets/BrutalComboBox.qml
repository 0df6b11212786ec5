import QtQuick
import QtQuick.Templates as T
import Kivo

// A drop-down choice with the look of a text input (surface fill, 2 px ink
// outline, 3 px accent while focused or open, 4 px corners) and its list in
// a BrutalMenu-style popup. Use `textRole`/`valueRole` for model objects.
T.ComboBox {
    id: control

    implicitWidth: 220
    implicitHeight: 44
    leftPadding: 12
    rightPadding: 40
    font: AppTypography.bodyMedium.font
    hoverEnabled: true
    Accessible.name: displayText

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    delegate: BrutalMenuItem {
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        highlighted: control.highlightedIndex === index
        checked: control.currentIndex === index
        hoverEnabled: control.hoverEnabled
    }

    indicator: AppIcon {
        x: control.width - width - 10
        anchors.verticalCenter: parent.verticalCenter
        name: "expand_more"
        size: 20
        color: Theme.text
        rotation: control.popup.visible ? 180 : 0
        Behavior on rotation { NumberAnimation { duration: 120 } }
    }

    contentItem: AppText {
        text: control.displayText
        textStyle: AppTypography.bodyMedium
        color: control.enabled ? Theme.text : Theme.textTertiary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: InputFrame {
        focused: control.activeFocus || control.popup.visible
    }

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            T.ScrollBar.vertical: BrutalScrollBar {}
        }

        background: Item {
            Rectangle {
                x: Theme.buttonShadowOffset
                y: Theme.buttonShadowOffset
                width: parent.width
                height: parent.height
                radius: Theme.radius
                color: Theme.shadow
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius
                color: Theme.surface
                border.width: Theme.outline
                border.color: Theme.ink
            }
        }
    }
}
