import QtQuick
import Kivo

// A Material Icons glyph by its ligature name ("home", "notifications_none"),
// drawn in a square of `size` pixels; primary text colour unless a colour is given.
Text {
    property string name
    property real size: Theme.iconSize

    width: size
    height: size
    text: name
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: Theme.text
}
