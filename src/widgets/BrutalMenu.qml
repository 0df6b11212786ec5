import QtQuick
import QtQuick.Templates as T
import Kivo

// A drop-down menu: surface box, 2 px ink outline, 4 px corners and a hard
// 3 px shadow. Fill it with BrutalMenuItem.
T.Menu {
    id: menu

    padding: 4
    implicitWidth: Math.max(180, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    margins: 8
    font: AppTypography.bodyMedium.font

    delegate: BrutalMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > menu.height : false
        clip: true
        currentIndex: menu.currentIndex
        T.ScrollBar.vertical: BrutalScrollBar {}
    }

    background: Item {
        implicitWidth: 180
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

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 100 }
    }
}
