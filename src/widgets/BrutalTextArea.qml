import QtQuick
import QtQuick.Templates as T
import Kivo

// A multi-line text input with the look of BrutalTextField: surface fill,
// 2 px ink outline (3 px accent while focused), 4 px corners, a floating
// `label` and `placeholderText` as the hint. Put it in a Flickable or
// ScrollView to scroll long text.
T.TextArea {
    id: control

    property string label

    readonly property bool labelFloating: activeFocus || text !== "" || preeditText !== ""

    implicitWidth: 320
    implicitHeight: Math.max(96, contentHeight + topPadding + bottomPadding)
    padding: 12
    font: AppTypography.bodyLarge.font
    color: Theme.text
    selectionColor: Theme.tint(Theme.accent, 0.35)
    selectedTextColor: Theme.text
    placeholderTextColor: Theme.textTertiary
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    Accessible.name: label !== "" ? label : placeholderText

    background: InputFrame {
        focused: control.activeFocus
    }

    AppText {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        visible: control.text === "" && control.preeditText === "" && (control.label === "" || control.labelFloating)
        text: control.placeholderText
        textStyle: AppTypography.bodyMedium
        color: control.placeholderTextColor
        wrapMode: Text.Wrap
    }

    FloatingLabel {
        text: control.label
        floating: control.labelFloating
        restingX: control.leftPadding
        restingY: control.topPadding
        textColor: control.activeFocus ? Theme.accent : Theme.textSecondary
    }
}
