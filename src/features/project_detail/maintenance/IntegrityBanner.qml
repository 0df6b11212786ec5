import QtQuick
import QtQuick.Layouts
import Kivo

// The red box shown while the latest integrity check of the project found
// problems: what it found and "Repair", which shows a spinner while the
// repair runs.
Rectangle {
    id: banner

    // The integrity notice of the check ("Integrity problems: …").
    required property string problems
    // A repair is running.
    required property bool busy

    signal repairRequested()

    implicitHeight: row.implicitHeight + 20
    radius: Theme.radius
    color: Theme.tint(Theme.error, 0.10)
    border.width: Theme.outline
    border.color: Theme.error

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12 + Theme.buttonShadowOffset
        spacing: 12

        AppIcon {
            name: "error_outline"
            size: 20
            color: Theme.error
        }
        AppText {
            objectName: "integrityText"
            Layout.fillWidth: true
            text: banner.problems
            textStyle: AppTypography.titleMedium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        BrutalButton {
            objectName: "repairButton"
            text: qsTr("Repair")
            variant: "primary"
            iconName: "build"
            loading: banner.busy
            enabled: !banner.busy
            onClicked: banner.repairRequested()
        }
    }
}
