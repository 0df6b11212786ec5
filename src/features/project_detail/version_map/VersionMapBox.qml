import QtQuick
import Kivo

// One version on the map: its node centred on the base line at `centreX`
// and, when `labelShown`, the version label below it (and "LATEST" for the
// newest). Pointer hover and taps are handled by the map, which knows the
// nearest node; the box draws the result. Tab stops on each version, oldest
// first; Enter or Space selects it, Left and Right move to the neighbours,
// Home and End to the first and the newest; screen readers hear its number,
// date and message.
Item {
    id: box

    // The version's roles (of VersionListModel).
    required property var version
    required property bool isLatest
    required property bool selected
    required property bool hovered
    required property bool labelShown
    required property real centreX
    required property real lineY
    // The node's size while neither selected nor hovered.
    required property real restingSize

    signal tapped()
    // Keyboard moves the map carries out: to the neighbour `by` (+1 newer,
    // −1 older), to the first or to the newest version.
    signal stepRequested(int by)
    signal homeRequested()
    signal endRequested()

    readonly property var geometry: ProjectTabsActions.versionMap
    readonly property bool active: selected || hovered
    // The latest version is drawn in the accent, every other one in the text colour.
    readonly property color versionColor: isLatest ? Theme.accent : Theme.text
    // Exposed for tests.
    readonly property alias node: node
    readonly property alias label: label

    x: centreX - width / 2
    y: lineY - geometry.activeNodeSize / 2
    width: geometry.activeNodeSize
    height: geometry.activeNodeSize
    // Drawn over its neighbours where nodes crowd.
    z: active ? 2 : isLatest ? 1 : 0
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
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Home) box.homeRequested()
        else if (event.key === Qt.Key_End) box.endRequested()
        else if (event.key === Qt.Key_Left) box.stepRequested(-1)
        else if (event.key === Qt.Key_Right) box.stepRequested(1)
        else return
        event.accepted = true
    }

    Item {
        id: node
        objectName: "node"
        anchors.centerIn: parent
        width: box.active ? box.geometry.activeNodeSize : box.isLatest ? box.geometry.nodeSize : box.restingSize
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
            border.width: box.active ? 3 : Math.min(2, width / 4)
            border.color: box.active ? box.versionColor : Theme.text
        }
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
        id: label
        objectName: "versionLabel"
        visible: box.labelShown
        anchors.horizontalCenter: parent.horizontalCenter
        y: box.height + 4
        text: "v" + box.version.version
        textStyle: AppTypography.titleMedium
        color: box.versionColor
    }

    AppText {
        objectName: "latestMarker"
        visible: box.isLatest && box.labelShown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: label.bottom
        text: qsTr("LATEST")
        textStyle: AppTypography.overline
        color: Theme.accent
    }
}
