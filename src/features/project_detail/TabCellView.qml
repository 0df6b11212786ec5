import QtQuick
import Kivo

// The body of a tab that shows one shared cell: a centred spinner until the
// cell's first value arrives, the error's text centred when loading failed,
// and otherwise the default children. While the cell loads again after an
// invalidation, what is shown stays until the new value or error arrives.
Item {
    id: view

    required property AsyncCell cell
    // "loading", "error" or "ready".
    readonly property string mode: cell.loading ? "loading" : cell.error !== "" ? "error" : "ready"
    default property alias content: body.data

    BrutalSpinner {
        anchors.centerIn: parent
        visible: view.mode === "loading"
        width: 32
        height: 32
        strokeWidth: 3
    }

    AppText {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        visible: view.mode === "error"
        text: view.cell.error
        textStyle: AppTypography.bodyMedium
        color: Theme.error
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Item {
        id: body
        anchors.fill: parent
        visible: view.mode === "ready"
    }
}
