import QtQuick
import QtQuick.Templates as T
import Kivo

// A one-line text input: surface fill, 2 px ink outline (3 px accent while
// focused, 2 px red with an error), 4 px corners, an optional `label` that
// floats onto the outline, `placeholderText` as the hint (shown once the
// label has floated, or always without a label), and `errorText` below.
T.TextField {
    id: control

    property string label
    property string errorText

    readonly property bool labelFloating: activeFocus || text !== "" || preeditText !== ""

    implicitWidth: 240
    implicitHeight: Math.max(44, contentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 11
    bottomPadding: 11 + bottomInset
    bottomInset: errorLine.visible ? errorLine.height + 4 : 0
    font: AppTypography.bodyLarge.font
    color: Theme.text
    selectionColor: Theme.tint(Theme.accent, 0.35)
    selectedTextColor: Theme.text
    placeholderTextColor: Theme.textTertiary
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    Accessible.name: label !== "" ? label : placeholderText
    Accessible.description: errorText

    background: InputFrame {
        focused: control.activeFocus
        hasError: control.errorText !== ""
    }

    AppText {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        visible: control.text === "" && control.preeditText === "" && (control.label === "" || control.labelFloating)
        text: control.placeholderText
        textStyle: AppTypography.bodyMedium
        color: control.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    FloatingLabel {
        text: control.label
        floating: control.labelFloating
        restingX: control.leftPadding
        restingY: (control.height - control.bottomInset - height) / 2
        textColor: control.errorText !== "" ? Theme.error : control.activeFocus ? Theme.accent : Theme.textSecondary
    }

    AppText {
        id: errorLine
        visible: control.errorText !== ""
        anchors.bottom: parent.bottom
        x: control.leftPadding
        width: control.width - control.leftPadding
        text: control.errorText
        textStyle: AppTypography.bodySmall
        color: Theme.error
        elide: Text.ElideRight
    }
}
