import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The goal editor: title, description, type, priority, status and deadline of
// a new goal (`goal` null) or of an existing one. "Save" refuses a blank
// title with "A goal title is required." under the field and otherwise
// emits `saveRequested`; `draft()` holds the values to save. The dialog stays
// open, `busy`, until its owner has saved them: it closes on success, or
// shows why the save failed in its error box. "Cancel", Escape or a click
// outside reject it. The three menus stand side by side
// while the content is at least 520 wide, otherwise one above the other.
BrutalDialog {
    id: editor

    // The roles of the goal being edited (GoalListModel.get), or null for a new goal.
    property var goal: null
    readonly property bool isNew: goal === null

    property string titleError: ""
    // Set by the owner while the goal is being saved.
    property bool busy: false
    signal saveRequested()
    property string type: isNew ? "development" : goal.type
    property string priority: isNew ? "medium" : goal.priority
    property string status: isNew ? "open" : goal.status
    // ISO-8601 text of the deadline, or empty for none.
    property string deadline: isNew ? "" : (goal.deadline ?? "")

    readonly property var choices: ProjectTabsActions.goalChoices
    readonly property bool wide: availableWidth >= 520
    // Exposed for tests.
    readonly property alias titleField: titleField
    readonly property alias descriptionField: descriptionField
    readonly property alias typeMenu: typeMenu
    readonly property alias priorityMenu: priorityMenu
    readonly property alias statusMenu: statusMenu
    readonly property alias menus: menus
    readonly property alias saveButton: saveButton
    readonly property alias cancelButton: cancelButton
    // The open date picker, or null.
    property var picker: null

    // The editor's values as ProjectTabsActions.saveGoal takes them.
    function draft() {
        return {
            "title": titleField.text, "description": descriptionField.text, "type": type,
            "priority": priority, "status": status, "deadline": deadline === "" ? null : deadline
        }
    }

    function save() {
        titleError = ProjectTabsActions.goalTitleError(titleField.text)
        if (titleError === "" && !busy) saveRequested()
    }

    function openPicker() {
        const range = ProjectTabsActions.deadlineRange()
        const key = day => day.year * 10000 + day.month * 100 + day.day
        let initial = ProjectTabsActions.dateParts(deadline) ?? range.today
        if (key(initial) < key(range.first)) initial = range.first
        if (key(initial) > key(range.last)) initial = range.last
        picker = pickerComponent.createObject(editor.contentItem, { "first": range.first, "last": range.last,
                                                                    "initial": initial })
        picker.picked.connect((year, month, day) => editor.deadline = ProjectTabsActions.deadlineText(year, month, day))
        picker.open()
    }

    width: Math.min(600, (parent ? parent.width : 600) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    header: RowLayout {
        spacing: 14
        Rectangle {
            Layout.leftMargin: 24
            Layout.topMargin: 24
            implicitWidth: 44
            implicitHeight: 44
            radius: Theme.radius
            color: Theme.tint(Theme.accent, 0.15)
            border.width: Theme.thinOutline
            border.color: Theme.accent
            AppIcon {
                anchors.centerIn: parent
                name: editor.isNew ? "flag" : "edit"
                color: Theme.accent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.rightMargin: 24
            spacing: 2
            AppText {
                objectName: "heading"
                text: editor.isNew ? qsTr("New Goal") : qsTr("Edit Goal")
                textStyle: AppTypography.headlineMedium
            }
            AppText {
                Layout.fillWidth: true
                text: editor.isNew ? qsTr("Define the next milestone for this project.") : qsTr("Keep this goal up to date.")
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }

    Flickable {
        id: scroller
        implicitWidth: form.implicitWidth
        implicitHeight: form.implicitHeight
        anchors.fill: parent
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: BrutalScrollBar {}

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: 16

            BrutalTextField {
                id: titleField
                Layout.fillWidth: true
                Layout.topMargin: 12
                label: qsTr("Title")
                placeholderText: qsTr("What needs to be done?")
                text: editor.isNew ? "" : editor.goal.title
                errorText: editor.titleError
                onTextChanged: editor.titleError = ""
                Component.onCompleted: forceActiveFocus()
            }

            BrutalTextArea {
                id: descriptionField
                Layout.fillWidth: true
                label: qsTr("Description")
                text: editor.isNew ? "" : editor.goal.description
                // Three lines visible.
                implicitHeight: 3 * AppTypography.bodyLarge.lineHeight + topPadding + bottomPadding
            }

            GridLayout {
                id: menus
                Layout.fillWidth: true
                Layout.topMargin: 4
                columns: editor.wide ? 3 : 1
                columnSpacing: 10
                rowSpacing: 12

                GoalEditorMenu {
                    id: typeMenu
                    label: qsTr("Type")
                    choices: editor.choices.types
                    value: editor.type
                    onChosen: value => editor.type = value
                }
                GoalEditorMenu {
                    id: priorityMenu
                    label: qsTr("Priority")
                    choices: editor.choices.priorities
                    value: editor.priority
                    onChosen: value => editor.priority = value
                }
                GoalEditorMenu {
                    id: statusMenu
                    label: qsTr("Status")
                    choices: editor.choices.statuses
                    value: editor.status
                    onChosen: value => editor.status = value
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                AppIcon {
                    name: "event"
                    color: Theme.accent
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    AppText {
                        objectName: "deadlineText"
                        Layout.fillWidth: true
                        text: editor.deadline === "" ? qsTr("No deadline")
                                                     : qsTr("Due %1").arg(DateText.format(editor.deadline, "MMM d, yyyy"))
                        textStyle: AppTypography.titleMedium
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("Optional target date")
                        textStyle: AppTypography.bodySmall
                        color: Theme.textTertiary
                    }
                }
                BrutalIconButton {
                    objectName: "clearDeadline"
                    visible: editor.deadline !== ""
                    iconName: "event_busy"
                    toolTipText: qsTr("Clear deadline")
                    onClicked: editor.deadline = ""
                }
                BrutalIconButton {
                    objectName: "pickDeadline"
                    iconName: "calendar_today"
                    toolTipText: qsTr("Choose deadline")
                    onClicked: editor.openPicker()
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            id: cancelButton
            text: qsTr("Cancel")
            onClicked: editor.reject()
        },
        BrutalButton {
            id: saveButton
            text: qsTr("Save")
            iconName: "check"
            enabled: !editor.busy
            onClicked: editor.save()
        }
    ]

    Component {
        id: pickerComponent
        GoalDatePicker {}
    }
}
