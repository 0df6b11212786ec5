import QtQuick
import Kivo

// The label of a text input: inside the box like a placeholder while the
// input is empty and unfocused, then floated onto the top outline at the
// start, on a patch of the surface colour so the outline does not cross it.
Rectangle {
    id: label

    property string text
    // Floated onto the outline.
    property bool floating: false
    // Where the text sits while not floating.
    property real restingX: 12
    property real restingY: 12
    property color textColor: Theme.textSecondary

    visible: text !== ""
    x: floating ? restingX - 4 : restingX
    y: floating ? -height / 2 : restingY
    width: caption.implicitWidth + (floating ? 8 : 0)
    height: caption.implicitHeight
    color: floating ? Theme.surface : "transparent"

    AppText {
        id: caption
        anchors.centerIn: parent
        text: label.text
        textStyle: label.floating ? AppTypography.labelMedium : AppTypography.bodyMedium
        color: label.textColor
    }

    Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
}
