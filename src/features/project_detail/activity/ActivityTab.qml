import QtQuick
import QtQuick.Templates as T
import Kivo

// The "Activity" tab: the project's history as the history cell holds it
// (the newest 200 entries, newest first), read-only.
Item {
    id: tab

    required property string projectId

    readonly property AsyncCell cell: Providers.history(projectId)
    // Exposed for tests.
    readonly property alias list: list
    readonly property alias entries: entries

    HistoryListModel {
        id: entries
        cell: tab.cell
    }

    TabCellView {
        anchors.fill: parent
        anchors.topMargin: 20
        cell: tab.cell

        AppText {
            objectName: "emptyText"
            anchors.centerIn: parent
            visible: entries.count === 0
            text: qsTr("No activity yet.")
            textStyle: AppTypography.bodyLarge
            color: Theme.textSecondary
        }

        ListView {
            id: list
            anchors.fill: parent
            visible: entries.count > 0
            model: entries
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: BrutalScrollBar {}
            delegate: ActivityEntryCard {
                required property var model
                width: ListView.view.width - 12
                entry: model
            }
        }
    }
}
