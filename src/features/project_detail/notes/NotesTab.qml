import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "Notes" tab: the project's notes file in one large text field, saved
// with "Save Notes". Notes changed outside this window (kivo-cli, another
// window) replace the field's text while it holds no unsaved changes; with
// unsaved changes, the tab asks instead whether to keep what was typed or
// take the new notes, and a save never replaces notes the tab has not shown
// (the save compares the file with `storedText` first and asks the same
// when they differ). "Saved" shows after a successful save until the text
// or the cursor changes; "Unsaved changes" while the text differs from what
// is stored, and leaving the tab then keeps the text as a draft (NoteDrafts)
// that the tab shows again when it reopens. Ctrl+S saves; a failed save is a
// notice.
Item {
    id: tab

    required property string projectId

    readonly property AsyncCell cell: Providers.notes(projectId)
    property bool loaded: false
    property bool saving: false
    property bool saved: false
    property bool shown: true
    // The stored text the editor started from (at load, at the last
    // successful save, or the other writer's text the user chose to keep
    // typing over).
    property string storedText: ""
    // Notes stored by another writer while the field held unsaved changes;
    // the tab asks what to keep while `conflict` holds.
    property string theirText: ""
    property bool conflict: false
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
        if (dirty) NoteDrafts.keep(projectId, editor.text, storedText)
        else NoteDrafts.drop(projectId)
    }

    function fill() {
        if (!settled) return
        if (loaded) {
            follow(cell.value ?? "")
            return
        }
        const draft = NoteDrafts.take(projectId)
        storedText = draft ? draft.base : (cell.value ?? "")
        editor.text = draft ? draft.text : storedText
        loaded = true
        follow(cell.value ?? "")
    }

    // `current`: the notes as stored now.
    function follow(current) {
        if (current === storedText) {
            conflict = false
            return
        }
        if (current === editor.text || !dirty) {
            storedText = current
            if (editor.text !== current) editor.text = current
            conflict = false
            return
        }
        theirText = current
        conflict = true
    }

    // Keeps typing over the other writer's notes: the next save replaces them.
    function keepMine() {
        storedText = theirText
        conflict = false
    }

    function takeTheirs() {
        storedText = theirText
        editor.text = theirText
        conflict = false
    }

    function markAsEdited() {
        if (saved) saved = false
    }

    function save() {
        saving = true
        const text = editor.text
        ProjectTabsActions.saveNotes(projectId, storedText, text, (error, result) => {
            if (!tab || !tab.shown) return
            tab.saving = false
            if (error !== "") {
                Notices.show(qsTr("Saving notes failed: %1").arg(error))
                return
            }
            if (!result.saved) {
                tab.follow(result.current)
                return
            }
            tab.storedText = text
            tab.saved = true
        })
    }

    Shortcut {
        sequence: StandardKey.Save
        enabled: tab.shown && tab.loaded && !tab.saving && !tab.conflict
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
                    text: qsTr("Project Scratchpad")
                    textStyle: AppTypography.headlineSmall
                }
                AppText {
                    objectName: "unsavedMark"
                    visible: tab.dirty && !tab.saving
                    text: qsTr("Unsaved changes")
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
                        text: qsTr("Saved")
                        textStyle: AppTypography.labelLarge
                        color: Theme.success
                    }
                }
                BrutalButton {
                    id: saveButton
                    Layout.rightMargin: Theme.buttonShadowOffset
                    text: tab.saving ? qsTr("Saving…") : qsTr("Save Notes")
                    iconName: "save"
                    enabled: !tab.saving && !tab.conflict
                    onClicked: tab.save()
                }
            }

            Rectangle {
                objectName: "notesConflict"
                visible: tab.conflict
                Layout.fillWidth: true
                implicitHeight: conflictRow.implicitHeight + 20
                radius: Theme.radius
                color: Theme.tint(Theme.warning, 0.10)
                border.width: Theme.outline
                border.color: Theme.warning

                RowLayout {
                    id: conflictRow
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12 + Theme.buttonShadowOffset
                    spacing: 12

                    AppIcon {
                        name: "warning"
                        size: 20
                        color: Theme.warning
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("These notes were changed outside this window while you were typing.")
                        textStyle: AppTypography.titleMedium
                        wrapMode: Text.WordWrap
                    }
                    BrutalTextButton {
                        objectName: "takeTheirsButton"
                        text: qsTr("Take theirs")
                        onClicked: tab.takeTheirs()
                    }
                    BrutalButton {
                        objectName: "keepMineButton"
                        text: qsTr("Keep mine")
                        variant: "primary"
                        onClicked: tab.keepMine()
                    }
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
                    placeholderText: qsTr("Architecture notes, commands, decisions…")
                    Accessible.name: qsTr("Project notes")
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
