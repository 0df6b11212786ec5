import QtQuick
import QtQuick.Layouts
import Kivo

// One row of a file comparison: the row number, the sign and the line, green
// on a faint green for added rows, red on a faint red for removed ones. The
// line, in the monospace family, wraps and can be selected and copied.
Rectangle {
    id: line

    required property int number
    required property string sign
    required property string kind
    required property string body
    // Wide enough for the largest row number of the comparison.
    property real numberWidth: 38

    readonly property color tone: kind === "added" ? Theme.success : kind === "removed" ? Theme.error : Theme.text

    implicitHeight: Math.max(numberText.implicitHeight, bodyText.implicitHeight)
    color: kind === "unchanged" ? "transparent" : Theme.tint(tone, 0.10)

    RowLayout {
        anchors.fill: parent
        spacing: 0

        AppText {
            id: numberText
            objectName: "number"
            Layout.preferredWidth: line.numberWidth
            Layout.alignment: Qt.AlignTop
            rightPadding: 6
            text: line.number
            textStyle: AppTypography.monoSmall
            color: Theme.textSecondary
            opacity: 0.5
            horizontalAlignment: Text.AlignRight
        }
        AppText {
            objectName: "sign"
            Layout.preferredWidth: 16
            Layout.alignment: Qt.AlignTop
            text: line.sign
            textStyle: AppTypography.mono
            color: line.tone
            horizontalAlignment: Text.AlignHCenter
        }
        TextEdit {
            id: bodyText
            objectName: "body"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: line.body
            font: AppTypography.mono.font
            color: line.tone
            wrapMode: TextEdit.WrapAnywhere
            readOnly: true
            selectByMouse: true
            selectionColor: Theme.tint(Theme.accent, 0.35)
            selectedTextColor: Theme.text
            textFormat: TextEdit.PlainText
        }
    }
}
