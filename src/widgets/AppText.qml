import QtQuick
import Kivo

// Text in one of the AppTypography styles: its font and its line height.
// Primary text colour unless a colour is given.
Text {
    property var textStyle: AppTypography.bodyMedium

    font: textStyle.font
    lineHeightMode: Text.FixedHeight
    lineHeight: textStyle.lineHeight
    color: Theme.text
}
