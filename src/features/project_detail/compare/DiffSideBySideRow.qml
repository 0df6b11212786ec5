import QtQuick
import Kivo

// One row of a side-by-side file diff (a FileDiffModel row): a hunk's header
// across the whole width, or the old line on the left and the new one on the
// right, each with its line number. Removed lines sit on a faint red, added
// ones on a faint green, with the differing words of a changed pair marked; a
// side without a line is greyed. The lines wrap and can be selected.
Item {
    id: row

    required property string kind
    required property string header
    required property int oldNumber
    required property int newNumber
    required property string oldLine
    required property string newLine
    // Wide enough for the largest line number of the diff.
    property real numberWidth: 38

    readonly property bool isHunk: kind === "hunk"
    // Exposed for tests.
    readonly property alias leftText: leftHalf.body
    readonly property alias rightText: rightHalf.body

    implicitHeight: isHunk ? headerText.implicitHeight + 8 : Math.max(leftHalf.implicitHeight, rightHalf.implicitHeight)

    component Half: Rectangle {
        id: half
        required property int number
        required property string html
        required property color tone
        required property bool marked
        readonly property alias body: bodyText

        implicitHeight: Math.max(numberText.implicitHeight, bodyText.implicitHeight)
        color: html === "" && number === 0 ? Theme.tint(Theme.textSecondary, 0.06)
             : marked ? Theme.tint(tone, 0.10) : "transparent"

        // Fixed widths, no layout: the line's wrapped height then follows
        // from the row's width alone, with no loop through a layout pass.
        Row {
            anchors.fill: parent
            AppText {
                id: numberText
                objectName: "number"
                width: row.numberWidth
                rightPadding: 6
                text: half.number > 0 ? half.number : ""
                textStyle: AppTypography.monoSmall
                color: Theme.textSecondary
                opacity: 0.5
                horizontalAlignment: Text.AlignRight
            }
            TextEdit {
                id: bodyText
                objectName: "body"
                width: Math.max(0, half.width - row.numberWidth)
                text: half.html
                font: AppTypography.mono.font
                color: half.marked ? half.tone : Theme.text
                wrapMode: TextEdit.WrapAnywhere
                readOnly: true
                selectByMouse: true
                selectionColor: Theme.tint(Theme.accent, 0.35)
                selectedTextColor: Theme.text
                textFormat: TextEdit.RichText
            }
        }
    }

    AppText {
        id: headerText
        objectName: "hunkHeader"
        visible: row.isHunk
        anchors.fill: parent
        leftPadding: 8
        verticalAlignment: Text.AlignVCenter
        text: row.header
        textStyle: AppTypography.monoSmall
        color: Theme.textSecondary
        Rectangle {
            anchors.fill: parent
            z: -1
            color: Theme.tint(Theme.accent, 0.06)
        }
    }

    Row {
        visible: !row.isHunk
        anchors.fill: parent
        spacing: 2
        Half {
            id: leftHalf
            objectName: "leftHalf"
            width: (row.width - parent.spacing) / 2
            height: row.height
            number: row.oldNumber
            html: row.oldLine
            tone: Theme.error
            marked: row.kind === "changed" || row.kind === "removed"
        }
        Half {
            id: rightHalf
            objectName: "rightHalf"
            width: (row.width - parent.spacing) / 2
            height: row.height
            number: row.newNumber
            html: row.newLine
            tone: Theme.success
            marked: row.kind === "changed" || row.kind === "added"
        }
    }
}
