import QtQuick
import Kivo

// What a view of a shared cell shows until its content can: a spinner,
// centred, until the cell's first value arrives, and the load's error,
// centred, when loading failed. `ready` tells the content when to show;
// while the cell loads again after an invalidation, the content stays.
Item {
    id: status

    required property AsyncCell cell
    // Put before the error's text ("Error: ").
    property string errorPrefix: ""
    property var textStyle: AppTypography.bodyMedium
    readonly property bool ready: !cell.loading && cell.error === ""

    BrutalSpinner {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        width: 32
        height: 32
        strokeWidth: 3
        visible: status.cell.loading
    }

    AppText {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48, 640)
        visible: !status.cell.loading && status.cell.error !== ""
        text: status.errorPrefix + status.cell.error
        textStyle: status.textStyle
        color: Theme.error
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
