import QtQuick
import Kivo

// Text in one of the AppTypography styles: its font and its line height.
// Primary text colour unless a colour is given.
Text {
    id: label

    property var textStyle: AppTypography.bodyMedium

    font: textStyle.font
    lineHeightMode: Text.FixedHeight
    lineHeight: textStyle.lineHeight
    color: Theme.text

    // A fixed line height puts all the extra space below the glyphs; moving
    // them down by half of it centres them in their line. Only the drawing
    // moves, not the layout.
    transform: Translate {
        y: Math.max(0, label.lineHeight - metrics.height) / 2
    }

    FontMetrics {
        id: metrics
        font: label.font
    }
}
