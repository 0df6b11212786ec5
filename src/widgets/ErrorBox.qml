import QtQuick
import Kivo

// Why an action failed, where it was asked for: a box tinted and outlined in
// the error colour holding `text` (wrapped, bodyMedium). Hidden while `text`
// is empty.
Rectangle {
    id: box

    property string text: ""

    visible: text !== ""
    implicitHeight: visible ? label.implicitHeight + 24 : 0
    radius: Theme.radius
    color: Theme.tint(Theme.error, 0.1)
    border.width: Theme.outline
    border.color: Theme.error

    AppText {
        id: label
        objectName: "errorText"
        anchors.fill: parent
        anchors.margins: 12
        text: box.text
        textStyle: AppTypography.bodyMedium
        color: Theme.error
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
