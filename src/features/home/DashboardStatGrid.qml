import QtQuick
import Kivo

// The dashboard's seven statistic cards, all of one size, in centred rows
// of seven when wider than 1150, four when wider than 760, two otherwise.
Item {
    id: grid
    objectName: "statGrid"

    // DashboardSummary.figures.
    property var figures: ({})

    readonly property int columns: width > 1150 ? 7 : width > 760 ? 4 : 2
    readonly property real spacing: 16
    readonly property real cardWidth: Math.max(0, (width - (columns - 1) * spacing) / columns)
    readonly property real cardHeight: 132

    readonly property var cards: [
        { "label": qsTr("Projects"), "value": String(figures.projects ?? 0), "icon": "folder_open", "color": Theme.info },
        { "label": qsTr("Changes"), "value": String(figures.withChanges ?? 0), "icon": "edit_note", "color": Theme.warning },
        { "label": qsTr("Open Goals"), "value": String(figures.openGoals ?? 0), "icon": "outlined_flag", "color": Theme.secondary },
        { "label": qsTr("Overdue"), "value": String(figures.overdue ?? 0), "icon": "warning", "color": Theme.error },
        { "label": qsTr("Versions"), "value": String(figures.versions ?? 0), "icon": "history", "color": Theme.accent },
        { "label": qsTr("Goal Completion"), "value": (figures.completion ?? 0) + "%", "icon": "task_alt", "color": Theme.success },
        { "label": qsTr("Due This Week"), "value": String(figures.dueThisWeek ?? 0), "icon": "event_available", "color": Theme.info }
    ]

    implicitHeight: rows.height

    Column {
        id: rows
        width: parent.width
        spacing: grid.spacing

        Repeater {
            model: Math.ceil(grid.cards.length / grid.columns)

            Row {
                required property int index
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: grid.spacing

                Repeater {
                    model: grid.cards.slice(parent.index * grid.columns, (parent.index + 1) * grid.columns)

                    DashboardStatCard {
                        required property var modelData
                        objectName: "stat:" + modelData.label
                        width: grid.cardWidth
                        height: grid.cardHeight
                        label: modelData.label
                        value: modelData.value
                        iconName: modelData.icon
                        accent: modelData.color
                    }
                }
            }
        }
    }
}
