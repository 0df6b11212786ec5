import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "Notes" tab: the project's notes file in one large text field, saved
// with "Save Notes". The stored text is put into the field once per tab
// life; what the user types is never overwritten by a later reload. "Saved"
// shows after a successful save until the text or the cursor changes;
// "Unsaved changes" while the text differs from what is stored, and leaving
// the tab then keeps the text as a draft (NoteDrafts) that the tab shows
// again when it reopens. Ctrl+S saves; a failed save is a notice.
Item {
    id: tab

    required property string projectId

    readonly property AsyncCell cell: Providers.notes(projectId)
    property bool loaded: false
    property bool saving: false
    property bool saved: false
    property bool shown: true
    // The text as stored (at load, or at the last successful save).
    property string storedText: ""
    readonly property bool dirty: loaded && editor.text !== storedText
    // The cell holds the stored text and no reload is pending.
    readonly property bool settled: !cell.loading && !cell.reloading && cell.error === ""
    // Exposed for tests.
    readonly property alias editor: editor
    readonly property alias saveButton: saveButton

    onSettledChanged: fill()
    Component.onCompleted: fill()
    Component.onDestruction: {
        shown = false
        if (dirty) NoteDrafts.keep(projectId, editor.text)
        else NoteDrafts.drop(projectId)
    }

    function fill() {
        if (loaded || !settled) return
        storedText = cell.value ?? ""
        editor.text = NoteDrafts.take(projectId) ?? storedText
        loaded = true
    }

    function markAsEdited() {
        if (saved) saved = false
    }

    function save() {
        saving = true
        const text = editor.text
        ProjectTabsActions.saveNotes(projectId, text, error => {
            if (!tab || !tab.shown) return
            tab.saving = false
            if (error !== "") {
                Notices.show("Saving notes failed: " + error)
                return
            }
            tab.storedText = text
            tab.saved = true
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
                AppText {
                    objectName: "unsavedMark"
                    visible: tab.dirty && !tab.saving
                    text: "Unsaved changes"
                    textStyle: AppTypography.labelLarge
                    color: Theme.warning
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
                    Accessible.name: "Project notes"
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
