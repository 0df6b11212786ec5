import QtQuick
import Kivo

// "Disk Usage": the vault size of a project. No buttons; a click outside or
// Escape closes it.
BrutalDialog {
    id: dialog
    objectName: "usageDialog"

    property string usageText

    title: qsTr("Disk Usage")
    width: Math.min(420, (parent ? parent.width : 460) - 48)
    bottomPadding: 28

    onClosed: destroy()

    AppText {
        objectName: "usageText"
        width: dialog.availableWidth
        text: dialog.usageText
        textStyle: AppTypography.bodyLarge
        wrapMode: Text.Wrap
    }
}
