import QtQuick
import Kivo

// A tag of the selected version: a label icon in the version's colour and the
// tag's text, with the tooltip "Tag: " and the tag.
Rectangle {
    id: chip

    required property string tag
    property color iconColor: Theme.accent
    // Exposed for tests.
    readonly property alias toolTip: tip

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    radius: Theme.radius
    color: Theme.raisedSurface
    border.width: Theme.thinOutline
    border.color: Theme.ink

    HoverHandler { id: hover }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "label"
            size: 14
            color: chip.iconColor
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.tag
            textStyle: AppTypography.labelMedium
            color: Theme.textSecondary
        }
    }

    BrutalTooltip {
        id: tip
        text: qsTr("Tag: %1").arg(chip.tag)
        visible: hover.hovered
    }
}
