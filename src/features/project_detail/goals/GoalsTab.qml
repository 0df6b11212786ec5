import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "Goals" tab: the project's goals with their counts, a title search and
// three filters, and the goal editor for a new goal or a tapped one. A save
// rewrites the goals file and appends a history entry; the goals and the
// rest of the project's state reload by themselves, in place.
// A failed save is not shown: the sequence stops and the failure is passed on.
Item {
    id: tab

    required property string projectId

    readonly property AsyncCell cell: Providers.goals(projectId)
    property string searchText: ""
    // Stored names of the filters; empty for all.
    property string typeFilter: ""
    property string priorityFilter: ""
    property string statusFilter: ""
    readonly property var choices: ProjectTabsActions.goalChoices
    // Exposed for tests.
    readonly property alias list: list
    readonly property alias goals: goals
    readonly property alias visibleGoals: visibleGoals
    property var editor: null
    property bool shown: true

    Component.onDestruction: shown = false

    // Opens the editor for the goal `goalId` or, without it, for a new goal.
    function editGoal(goalId) {
        const row = goalId ? goals.indexOf(goalId) : -1
        const dialog = editorComponent.createObject(tab, { "goal": row >= 0 ? goals.get(row) : null })
        editor = dialog
        dialog.saveRequested.connect(() => save(dialog))
        dialog.rejected.connect(() => release(dialog))
        dialog.open()
    }

    // Saves the editor's goal; the editor closes once it is stored, or stays
    // open saying why it was not.
    function save(dialog) {
        const goalId = dialog.goal ? dialog.goal.goalId : ""
        dialog.busy = true
        dialog.errorText = ""
        ProjectTabsActions.saveGoal(projectId, dialog.draft(), goalId, (error) => {
            if (!tab || !tab.shown || editor !== dialog) return
            dialog.busy = false
            if (error !== "") {
                dialog.errorText = qsTr("Saving the goal failed: %1").arg(error)
                return
            }
            dialog.close()
            release(dialog)
        })
    }

    function release(dialog) {
        if (editor === dialog) editor = null
        dialog.destroy()
    }

    GoalListModel {
        id: goals
        cell: tab.cell
    }

    GoalFilterModel {
        id: visibleGoals
        sourceModel: goals
        search: tab.searchText
        type: tab.typeFilter
        priority: tab.priorityFilter
        status: tab.statusFilter
    }

    TabCellView {
        anchors.fill: parent
        anchors.topMargin: 20
        cell: tab.cell

        ColumnLayout {
            anchors.fill: parent
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("Goals")
                        textStyle: AppTypography.headlineSmall
                    }
                    AppText {
                        objectName: "goalCounts"
                        Layout.fillWidth: true
                        text: qsTr("%1 open · %2 completed · %3 total").arg(goals.openCount).arg(goals.completedCount)
                                                                   .arg(goals.count)
                        textStyle: AppTypography.bodyMedium
                        color: Theme.textSecondary
                    }
                }
                BrutalButton {
                    objectName: "addGoal"
                    Layout.rightMargin: Theme.buttonShadowOffset
                    text: qsTr("Add Goal")
                    iconName: "add"
                    onClicked: tab.editGoal()
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 10

                BrutalTextField {
                    objectName: "goalSearch"
                    width: 260
                    leftPadding: 40
                    placeholderText: qsTr("Search by title")
                    text: tab.searchText
                    onTextEdited: tab.searchText = text
                    AppIcon {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 20
                        color: Theme.textTertiary
                    }
                }
                GoalFilterMenu {
                    objectName: "typeFilter"
                    label: qsTr("Type")
                    choices: tab.choices.types
                    value: tab.typeFilter
                    onChosen: value => tab.typeFilter = value
                }
                GoalFilterMenu {
                    objectName: "priorityFilter"
                    label: qsTr("Priority")
                    choices: tab.choices.priorities
                    value: tab.priorityFilter
                    onChosen: value => tab.priorityFilter = value
                }
                GoalFilterMenu {
                    objectName: "statusFilter"
                    label: qsTr("Status")
                    choices: tab.choices.statuses
                    value: tab.statusFilter
                    onChosen: value => tab.statusFilter = value
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: list
                    anchors.fill: parent
                    model: visibleGoals
                    spacing: 10
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    T.ScrollBar.vertical: BrutalScrollBar {}

                    delegate: GoalCard {
                        required property var model
                        width: ListView.view.width - 12
                        goal: model
                        onEditRequested: tab.editGoal(model.goalId)
                    }
                }

                Column {
                    objectName: "emptyState"
                    anchors.centerIn: parent
                    visible: visibleGoals.count === 0
                    spacing: 6
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "outlined_flag"
                        size: 40
                        color: Theme.textTertiary
                    }
                    AppText {
                        objectName: "emptyTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: goals.count === 0 ? qsTr("No goals yet") : qsTr("No goals match these filters")
                        textStyle: AppTypography.titleLarge
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: goals.count === 0 ? qsTr("Add a goal to give this project direction.")
                                                   : qsTr("Try changing the search or filter values.")
                        textStyle: AppTypography.bodyMedium
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }

    Component {
        id: editorComponent
        GoalEditorDialog {}
    }
}
