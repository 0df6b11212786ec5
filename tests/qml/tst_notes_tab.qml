import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "NotesTab"
    width: 900
    height: 600
    visible: true
    when: windowShown

    Component {
        id: tabComponent
        NotesTab {
            width: testCase.width
            height: testCase.height
        }
    }

    function openTab(id) {
        const tab = createTemporaryObject(tabComponent, testCase, { "projectId": id })
        tryCompare(tab, "loaded", true)
        return tab
    }

    function saveAndWait(tab) {
        mouseClick(tab.saveButton)
        tryCompare(tab, "saving", false)
    }

    function test_save_creates_the_file_and_saved_hides_on_any_change() {
        const id = "notes-vault"
        const tab = openTab(id)
        compare(tab.editor.text, "")
        verify(!TestVault.exists("projects/" + id + "/notes.md"))
        const mark = findChild(tab, "savedMark")

        mouseClick(tab.editor)
        keyClick("a"); keyClick("b"); keyClick("c")
        mouseClick(tab.saveButton)
        compare(tab.saveButton.text, "Saving…")
        verify(!tab.saveButton.enabled)
        tryCompare(tab, "saving", false)
        compare(tab.saveButton.text, "Save Notes")
        verify(mark.visible)
        compare(TestVault.readText("projects/" + id + "/notes.md"), "abc")

        tab.editor.cursorPosition = 1  // moving the cursor is a change
        verify(!mark.visible)

        saveAndWait(tab)
        verify(mark.visible)
        saveAndWait(tab)  // saving again without a change keeps the mark
        verify(mark.visible)
        tab.editor.forceActiveFocus()  // focus alone changes nothing
        verify(mark.visible)
        keyClick("d")
        verify(!mark.visible)
    }

    function test_unsaved_text_comes_back_as_a_draft_and_ctrl_s_saves() {
        const id = "notes-return"
        let tab = openTab(id)
        mouseClick(tab.editor)
        keyClick("k"); keyClick("e"); keyClick("p"); keyClick("t")
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(tab, "saved", true)
        verify(!findChild(tab, "unsavedMark").visible)
        keyClick("!")
        verify(findChild(tab, "unsavedMark").visible)
        tab.destroy()
        wait(0)

        // Back on the tab: the typed text is there, still marked unsaved; the
        // file holds what was saved.
        tab = openTab(id)
        compare(tab.editor.text, "kept!")
        verify(findChild(tab, "unsavedMark").visible)
        compare(TestVault.readText("projects/" + id + "/notes.md"), "kept")
        verify(!tab.conflict)

        // Notes written elsewhere while the tab was away: the draft comes back
        // and the tab asks.
        tab.destroy()
        wait(0)
        TestProjects.setNotes(id, "meanwhile")
        tab = openTab(id)
        compare(tab.editor.text, "kept!")
        tryCompare(tab, "conflict", true, 5000)
        tab.destroy()
    }

    // Another writer's notes replace a field without unsaved text; over
    // unsaved text the tab asks, and a save never replaces notes it has not
    // shown.
    function test_notes_written_elsewhere_follow_or_ask() {
        const id = TestProjects.create("Notes elsewhere").id
        const notesFolder = TestVault.root + "/projects/" + id
        const tab = openTab(id)
        const conflict = findChild(tab, "notesConflict")
        TestProjects.setNotes(id, "from the terminal")
        tryCompare(tab.editor, "text", "from the terminal", 5000)
        verify(!tab.dirty)

        // Typed over: the tab asks; "Take theirs" drops what was typed.
        tab.editor.text = "mine"
        TestProjects.write(notesFolder, "notes.md", "rewritten in place")
        tryCompare(tab, "conflict", true, 5000)
        verify(conflict.visible)
        waitForRendering(conflict)  // its buttons are laid out
        compare(tab.editor.text, "mine")
        verify(!tab.saveButton.enabled, "a save waits for the answer")
        mouseClick(findChild(tab, "takeTheirsButton"))
        compare(tab.editor.text, "rewritten in place")
        verify(!tab.dirty)
        verify(!conflict.visible)

        // "Keep mine": the next save replaces the other writer's notes.
        tab.editor.text = "mine again"
        TestProjects.setNotes(id, "theirs")
        tryCompare(tab, "conflict", true, 5000)
        waitForRendering(conflict)
        mouseClick(findChild(tab, "keepMineButton"))
        compare(tab.editor.text, "mine again")
        verify(tab.dirty)
        saveAndWait(tab)
        compare(TestVault.readText("projects/" + id + "/notes.md"), "mine again")

        // Saved before the tab noticed the change: refused, and asked.
        tab.editor.text = "late"
        TestProjects.setNotes(id, "changed underneath")
        saveAndWait(tab)
        compare(TestVault.readText("projects/" + id + "/notes.md"), "changed underneath")
        verify(tab.conflict)
        verify(!tab.saved)
        compare(tab.editor.text, "late")
    }

    function test_later_cell_values_do_not_overwrite_typing() {
        const id = "notes-fed"
        TestCells.feed(Providers.notes(id), "stored")
        const tab = openTab(id)
        compare(tab.editor.text, "stored")
        tab.editor.text = "typed"
        TestCells.feed(Providers.notes(id), "reloaded")
        tryCompare(Providers.notes(id), "value", "reloaded")
        compare(tab.editor.text, "typed")
    }
}
