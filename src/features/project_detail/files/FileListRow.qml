import QtQuick
import Kivo

// One row of the files tab's list: a file icon and the relative path on one
// line, highlighted while selected.
Rectangle {
    id: row

    required property string path
    required property bool selected

    signal tapped()

    implicitHeight: 32
    radius: Theme.radius
    color: selected ? Theme.tint(Theme.accent, 0.15) : hover.hovered ? Theme.tint(Theme.accent, 0.06) : "transparent"

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler { onTapped: row.tapped() }

    AppIcon {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "insert_drive_file"
        size: 16
        color: row.selected ? Theme.accent : Theme.textTertiary
    }
    AppText {
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: row.path
        textStyle: AppTypography.bodySmall
        color: row.selected ? Theme.accent : Theme.text
        elide: Text.ElideRight
    }
}
