import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The scrolling page body of the dashboard, settings and create-project
// screens: a column centred horizontally, no wider than `maxWidth`, with
// `padding` on every side. Children lay out as in a ColumnLayout.
Flickable {
    id: page

    default property alias content: column.data
    property real maxWidth: 1240
    property real padding: 24
    property alias spacing: column.spacing

    // The width the content gets: the maximum, or less on a narrow window.
    readonly property real contentColumnWidth: Math.max(0, Math.min(maxWidth, width - 2 * padding))

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 2 * padding
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        x: (page.width - width) / 2
        y: page.padding
        width: page.contentColumnWidth
        spacing: 16
    }

    T.ScrollBar.vertical: BrutalScrollBar {}
}
