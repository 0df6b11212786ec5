import QtQuick
import Kivo

// One row of the files tab's list: a file icon and the relative path on one
// line, highlighted while selected, outlined in the accent while it has the
// keyboard (its list moves the keyboard along with its current row); Enter
// or Space opens it. A file the ignore rules leave out is greyed, with a
// crossed-out eye for its icon.
Rectangle {
    id: row

    required property string path
    required property bool selected
    // Left out by the ignore rules (shown only with "Show ignored files").
    required property bool ignored

    signal tapped()

    implicitHeight: 32
    radius: Theme.radius
    color: selected ? Theme.tint(Theme.accent, 0.15) : hover.hovered ? Theme.tint(Theme.accent, 0.06) : "transparent"
    border.width: activeFocus ? Theme.outline : 0
    border.color: Theme.accent

    Accessible.role: Accessible.ListItem
    Accessible.name: ignored ? qsTr("%1, ignored").arg(path) : path
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: row.tapped()
    Keys.onReturnPressed: row.tapped()
    Keys.onEnterPressed: row.tapped()
    Keys.onSpacePressed: row.tapped()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler { onTapped: row.tapped() }

    AppIcon {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        name: row.ignored ? "visibility_off" : "insert_drive_file"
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
        color: row.selected ? Theme.accent : row.ignored ? Theme.textTertiary : Theme.text
        elide: Text.ElideRight
    }
}
