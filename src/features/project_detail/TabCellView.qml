import QtQuick
import Kivo

// The body of a tab that shows one shared cell: the cell's status (see
// CellStatus) until its first value arrives or when loading failed, and
// otherwise the default children.
Item {
    id: view

    required property AsyncCell cell
    default property alias content: body.data

    CellStatus {
        id: status
        anchors.fill: parent
        cell: view.cell
    }

    Item {
        id: body
        anchors.fill: parent
        visible: status.ready
    }
}
