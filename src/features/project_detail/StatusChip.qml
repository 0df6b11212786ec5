import QtQuick
import Kivo

// The header's status: an amber "Uncommitted" chip while the working folder
// has changes, otherwise a green "Clean" chip; filled with its colour at 13 %
// and framed in it. `iconOnly` keeps the icon alone, for a short header.
Rectangle {
    id: chip

    property bool hasChanges: false
    property bool iconOnly: false
    readonly property color tone: hasChanges ? Theme.warning : Theme.success
    readonly property string label: hasChanges ? qsTr("Uncommitted") : qsTr("Clean")

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    radius: Theme.radius
    color: Theme.tint(tone, 0.13)
    border.width: Theme.thinOutline
    border.color: tone

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.hasChanges ? "edit_note" : "check_circle"
            size: 16
            color: chip.tone
        }
        AppText {
            objectName: "statusText"
            visible: !chip.iconOnly
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textStyle: AppTypography.labelLarge
            color: chip.tone
        }
    }
}
