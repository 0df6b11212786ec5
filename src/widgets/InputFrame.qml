import QtQuick
import Kivo

// The box behind every text input and drop-down: surface fill, 4 px corners,
// a 2 px ink outline, 3 px accent when focused, 2 px red when in error.
Rectangle {
    property bool focused: false
    property bool hasError: false

    radius: Theme.radius
    color: Theme.surface
    border.width: focused ? Theme.focusOutline : Theme.outline
    border.color: hasError ? Theme.error : focused ? Theme.accent : Theme.ink
}
