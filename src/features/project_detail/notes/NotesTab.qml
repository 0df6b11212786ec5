import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "Notes" tab: the project's notes file in one large text field, saved
// with "Save Notes". The stored text is put into the field once per tab
// life; what the user types is never overwritten by a later reload. "Saved"
// shows after a successful save until the text or the cursor changes. A
// failed save is not shown: the button returns and the failure is passed on.
Item {
    id: tab

    required property string projectId

    readonly property AsyncCell cell: Providers.notes(projectId)
    property bool loaded: false
    property bool saving: false
    property bool saved: false
    property bool shown: true
    // The cell holds the stored text and no reload is pending.
    readonly property bool settled: !cell.loading && !cell.reloading && cell.error === ""
    // Exposed for tests.
    readonly property alias editor: editor
    readonly property alias saveButton: saveButton

    onSettledChanged: fill()
    Component.onCompleted: fill()
    Component.onDestruction: shown = false

    function fill() {
        if (loaded || !settled) return
        editor.text = cell.value ?? ""
        loaded = true
    }

    function markAsEdited() {
        if (saved) saved = false
    }

    function save() {
        saving = true
        ProjectTabsActions.saveNotes(projectId, editor.text, error => {
            if (!tab || !tab.shown) return
            tab.saving = false
            if (error === "") tab.saved = true
            else Notices.show("Saving notes failed: " + error)
        })
    }

    Shortcut {
        sequence: StandardKey.Save
        enabled: tab.shown && tab.loaded && !tab.saving
        onActivated: tab.save()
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
                spacing: 10
                AppText {
                    Layout.fillWidth: true
                    text: "Project Scratchpad"
                    textStyle: AppTypography.headlineSmall
                }
                Row {
                    objectName: "savedMark"
                    visible: tab.saved
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check_circle"
                        size: 18
                        color: Theme.success
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Saved"
                        textStyle: AppTypography.labelLarge
                        color: Theme.success
                    }
                }
                BrutalButton {
                    id: saveButton
                    Layout.rightMargin: Theme.buttonShadowOffset
                    text: tab.saving ? "Saving…" : "Save Notes"
                    iconName: "save"
                    enabled: !tab.saving
                    onClicked: tab.save()
                }
            }

            Flickable {
                id: scroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.bottomMargin: 2
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: BrutalScrollBar {}

                T.TextArea.flickable: BrutalTextArea {
                    id: editor
                    objectName: "notesEditor"
                    readOnly: !tab.loaded
                    placeholderText: "Architecture notes, commands, decisions…"
                    font: AppTypography.bodyMedium.font
                    onTextChanged: tab.markAsEdited()
                    onCursorPositionChanged: tab.markAsEdited()
                    onSelectionStartChanged: tab.markAsEdited()
                    onSelectionEndChanged: tab.markAsEdited()
                }
            }
        }
    }
}
