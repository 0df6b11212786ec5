import QtQuick
import QtQuick.Layouts
import Kivo

// The amber box shown while the working folder has uncommitted changes: the
// count, "Scan" and "Commit Changes".
Rectangle {
    id: banner

    // Changed files of the latest scan, 0 before the first one.
    required property int changeCount

    signal scanRequested()
    signal commitRequested()

    implicitHeight: row.implicitHeight + 20
    radius: Theme.radius
    color: Theme.tint(Theme.warning, 0.10)
    border.width: Theme.outline
    border.color: Theme.warning

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12 + Theme.buttonShadowOffset
        spacing: 12

        AppIcon {
            name: "warning"
            size: 20
            color: Theme.warning
        }
        AppText {
            objectName: "bannerText"
            Layout.fillWidth: true
            text: ProjectActions.changesBannerText(banner.changeCount)
            textStyle: AppTypography.titleMedium
            elide: Text.ElideRight
        }
        BrutalTextButton {
            objectName: "scanButton"
            text: qsTr("Scan")
            onClicked: banner.scanRequested()
        }
        BrutalButton {
            objectName: "commitChangesButton"
            text: qsTr("Commit Changes")
            variant: "primary"
            iconName: "commit"
            onClicked: banner.commitRequested()
        }
    }
}
