import QtQuick
import QtQuick.Layouts
import Kivo

// One privacy promise: an icon in the accent colour, a title and a detail line.
RowLayout {
    id: row

    property string iconName
    property string title
    property string detail

    spacing: 14

    AppIcon {
        Layout.alignment: Qt.AlignTop
        name: row.iconName
        size: 24
        color: Theme.accent
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0

        AppText {
            text: row.title
            textStyle: AppTypography.titleMedium
        }
        AppText {
            Layout.fillWidth: true
            text: row.detail
            textStyle: AppTypography.bodySmall
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
    }
}
