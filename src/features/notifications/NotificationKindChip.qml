import QtQuick
import Kivo

// The kind label inside a notification: the text in the kind's colour on a
// pill of that colour at 12 %.
Rectangle {
    property alias text: label.text
    property color kindColor: Theme.info

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Theme.tint(kindColor, 0.12)

    AppText {
        id: label
        anchors.centerIn: parent
        textStyle: AppTypography.labelSmall
        color: parent.kindColor
    }
}
