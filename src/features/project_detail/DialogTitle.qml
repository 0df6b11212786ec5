import QtQuick
import QtQuick.Layouts
import Kivo

// A dialog's title block: an icon in a small rounded square tinted with
// `tone`, the title and a line under it.
RowLayout {
    id: heading

    property string iconName
    property color tone: Theme.accent
    property real toneOpacity: 0.14
    property string title
    property string subtitle

    spacing: 14

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 40
        implicitHeight: 40
        radius: Theme.radius
        color: Theme.tint(heading.tone, heading.toneOpacity)
        border.width: Theme.thinOutline
        border.color: heading.tone
        AppIcon {
            anchors.centerIn: parent
            name: heading.iconName
            size: 22
            color: heading.tone
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        AppText {
            Layout.fillWidth: true
            text: heading.title
            textStyle: AppTypography.headlineMedium
            elide: Text.ElideRight
        }
        AppText {
            Layout.fillWidth: true
            text: heading.subtitle
            textStyle: AppTypography.bodySmall
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
    }
}
