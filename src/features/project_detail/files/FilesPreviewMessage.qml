import QtQuick
import Kivo

// Why the preview shows no text: a document icon, the message's first line as
// the heading and, when there are more lines, the rest below it.
Column {
    id: message

    required property string text
    readonly property var lines: text.split("\n")
    // Exposed for tests.
    readonly property string heading: lines[0]
    readonly property string detail: lines.slice(1).join("\n")

    spacing: 8

    AppIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "description"
        size: 40
        color: Theme.textTertiary
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: message.heading
        textStyle: AppTypography.titleLarge
        horizontalAlignment: Text.AlignHCenter
    }
    AppText {
        visible: message.lines.length > 1
        anchors.horizontalCenter: parent.horizontalCenter
        text: message.detail
        textStyle: AppTypography.bodyMedium
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
    }
}
