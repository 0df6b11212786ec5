import QtQuick
import Kivo

// A 1.5 px ink line, horizontal unless `vertical`.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? Theme.thinOutline : 0
    implicitHeight: vertical ? 0 : Theme.thinOutline
    color: Theme.divider
}
