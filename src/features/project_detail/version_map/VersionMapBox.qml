import QtQuick
import Kivo

// One version on the map: a 240 × 270 box holding, from bottom to top, the
// preview card (while hovered or selected), the node, the version label and,
// for the latest version, the "LATEST" marker. Entering the box hovers the
// version, leaving it ends the hover; a tap on the node, a label or the card
// selects it. Tab stops on each version, oldest first; Enter or Space
// selects it, and screen readers hear its number, date and message.
Item {
    id: box

    // The version's roles (of VersionListModel).
    required property var version
    required property bool isLatest
    required property bool selected
    required property bool hovered

    signal entered()
    signal exited()
    signal tapped()

    readonly property var geometry: ProjectTabsActions.versionMap
    readonly property bool active: selected || hovered
    // The latest version is drawn in the accent, every other one in the text colour.
    readonly property color versionColor: isLatest ? Theme.accent : Theme.text
    // Exposed for tests.
    readonly property alias node: node
    readonly property alias previewCard: card

    width: geometry.boxWidth
    height: geometry.boxHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: qsTr("Version ") + version.version + (isLatest ? qsTr(", latest") : "") + ", "
                     + DateText.format(version.createdAt, "MMM d, yyyy HH:mm") + ", " + version.message
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: box.tapped()
    Keys.onReturnPressed: box.tapped()
    Keys.onEnterPressed: box.tapped()
    Keys.onSpacePressed: box.tapped()

    HoverHandler {
        onHoveredChanged: hovered ? box.entered() : box.exited()
    }

    VersionMapHoverCard {
        id: card
        objectName: "previewCard"
        visible: box.active
        width: box.geometry.boxWidth
        version: box.version
        isLatest: box.isLatest
        cardColor: box.versionColor
        TapHandler { onTapped: box.tapped() }
    }

    Item {
        id: node
        objectName: "node"
        x: box.geometry.nodeX
        y: box.geometry.nodeY
        width: box.active ? box.geometry.activeNodeSize : box.geometry.nodeSize
        height: width
        Behavior on width { NumberAnimation { duration: box.geometry.nodeResizeMs; easing.type: Easing.OutCubic } }

        // The glow: the version's colour at 35 %, 5 px around the node.
        Rectangle {
            objectName: "glow"
            visible: box.active
            anchors.centerIn: parent
            width: parent.width + 10
            height: width
            radius: width / 2
            color: Theme.tint(box.versionColor, 0.35)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: box.isLatest ? Theme.accent : Theme.surface
            border.width: box.active ? 3 : 2
            border.color: box.active ? box.versionColor : Theme.text
        }
        TapHandler { onTapped: box.tapped() }
        // The keyboard focus: an accent ring around the node.
        Rectangle {
            objectName: "focusRing"
            visible: box.activeFocus
            anchors.centerIn: parent
            width: parent.width + 18
            height: width
            radius: width / 2
            color: "transparent"
            border.width: Theme.focusOutline
            border.color: Theme.accent
        }
    }

    AppText {
        objectName: "versionLabel"
        y: box.geometry.labelTop
        width: box.width
        horizontalAlignment: Text.AlignHCenter
        text: "v" + box.version.version
        textStyle: AppTypography.titleMedium
        color: box.versionColor
        elide: Text.ElideRight
        TapHandler { onTapped: box.tapped() }
    }

    AppText {
        objectName: "latestMarker"
        visible: box.isLatest
        y: box.geometry.latestTop
        width: box.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("LATEST")
        textStyle: AppTypography.overline
        color: Theme.accent
        TapHandler { onTapped: box.tapped() }
    }
}
