import QtQuick
import QtQuick.Layouts
import Kivo

// One line of the version details: an accent icon beside a small label above
// the value.
RowLayout {
    id: line

    required property string iconName
    required property string label
    required property string value

    spacing: 12

    AppIcon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        name: line.iconName
        size: 18
        color: Theme.accent
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        AppText {
            text: line.label
            textStyle: AppTypography.labelSmall
            color: Theme.textTertiary
        }
        AppText {
            objectName: "value"
            Layout.fillWidth: true
            text: line.value
            textStyle: AppTypography.bodyMedium
            wrapMode: Text.Wrap
        }
    }
}
