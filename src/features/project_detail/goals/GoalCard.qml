import QtQuick
import QtQuick.Layouts
import Kivo

// One goal in the goals tab: status tile (red when overdue), title,
// description, type · priority · status, the deadline, and an edit button.
// A tap anywhere on the card, or on the button, asks to edit the goal; so do
// Enter and Space on the focused card. The status tile only shows the status
// (a flag, a clock, a tick, a bar), drawn unlike a check box, since a tap on
// it edits the goal rather than ticking it.
BrutalCard {
    id: card

    // A goal's roles (of GoalListModel): title, description, status,
    // typeLabel, priorityLabel, statusLabel, deadline, overdue.
    required property var goal

    signal editRequested()

    readonly property var statusIcons: ({ "open": "outlined_flag", "inProgress": "timelapse",
                                          "completed": "task_alt", "cancelled": "block" })
    readonly property color tileColor: goal.overdue ? Theme.error : Theme.accent

    padding: 16
    focusable: true
    Accessible.name: goal.title + ", " + goal.statusLabel + (goal.overdue ? qsTr(", overdue") : "")
    Accessible.description: goal.typeLabel + ", " + goal.priorityLabel
                            + (goal.deadline !== null ? qsTr(", deadline %1").arg(DateText.format(goal.deadline, "MMM d, yyyy")) : "")
    Keys.onReturnPressed: card.editRequested()
    Keys.onEnterPressed: card.editRequested()
    Keys.onSpacePressed: card.editRequested()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: card.editRequested() }

    RowLayout {
        anchors.fill: parent
        spacing: 14

        Rectangle {
            objectName: "statusTile"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: Theme.radius
            color: Theme.tint(card.tileColor, 0.15)
            border.width: Theme.thinOutline
            border.color: card.tileColor
            AppIcon {
                objectName: "statusIcon"
                anchors.centerIn: parent
                name: card.statusIcons[card.goal.status] ?? "radio_button_unchecked"
                color: card.tileColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            AppText {
                Layout.fillWidth: true
                objectName: "title"
                text: card.goal.title
                textStyle: AppTypography.titleLarge
                wrapMode: Text.Wrap
            }
            AppText {
                visible: card.goal.description !== ""
                Layout.fillWidth: true
                text: card.goal.description
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            AppText {
                objectName: "labels"
                Layout.fillWidth: true
                text: card.goal.typeLabel + " · " + card.goal.priorityLabel + " · " + card.goal.statusLabel
                textStyle: AppTypography.labelMedium
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            AppText {
                objectName: "deadline"
                visible: card.goal.deadline !== null
                Layout.fillWidth: true
                text: qsTr("Deadline: %1").arg(DateText.format(card.goal.deadline ?? "", "MMM d, yyyy"))
                      + (card.goal.overdue ? qsTr(" · OVERDUE") : "")
                textStyle: AppTypography.labelMedium
                color: card.goal.overdue ? Theme.error : Theme.textTertiary
                elide: Text.ElideRight
            }
        }

        BrutalIconButton {
            objectName: "editGoal"
            Layout.alignment: Qt.AlignTop
            iconName: "edit"
            toolTipText: qsTr("Edit goal")
            onClicked: card.editRequested()
        }
    }
}
