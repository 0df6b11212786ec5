import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "GoalsTab"
    width: 1100
    height: 760
    visible: true
    when: windowShown

    Component {
        id: tabComponent
        GoalsTab {
            width: testCase.width
            height: testCase.height
        }
    }

    function goal(id, title, type, priority, status, deadline) {
        return { "id": id, "title": title, "description": "", "type": type, "priority": priority, "status": status,
                 "deadline": deadline ?? null, "createdAt": "2024-01-02T09:00:00.000", "completedAt": null,
                 "linkedCommitVersions": [] }
    }

    readonly property var sample: [
        goal("a", "Write docs", "documentation", "low", "open"),
        goal("b", "Fix login bug", "bugFix", "critical", "inProgress", "2020-01-01T00:00:00.000"),
        goal("c", "Ship release", "newFeature", "high", "completed", "2020-01-01T00:00:00.000"),
        goal("d", "Refactor core", "refactor", "medium", "cancelled")
    ]

    function openTab(id) {
        const tab = createTemporaryObject(tabComponent, testCase, { "projectId": id })
        tryCompare(tab.cell, "loading", false)
        return tab
    }

    function titles(tab) {
        return Array.from({ length: tab.visibleGoals.count }, (_, row) => tab.visibleGoals.get(row).title)
    }

    function typeText(field, text) {
        mouseClick(field)
        for (const character of text) keyClick(character)
    }

    function test_counts_search_and_filters() {
        TestCells.feedGoals(Providers.goals("goals-sample"), sample)
        const tab = openTab("goals-sample")
        tryCompare(tab.list, "count", 4)
        const counts = findChild(tab, "goalCounts")
        compare(counts.text, "1 open · 1 completed · 4 total")

        const menus = ["typeFilter", "priorityFilter", "statusFilter"].map(name => findChild(tab, name))
        compare(menus.map(menu => menu.displayText), ["Type: All", "Priority: All", "Status: All"])
        compare(menus[0].entries.map(entry => entry.text),
                ["Type: All", "New Feature", "Development", "Bug Fix", "Refactor", "Documentation", "Other"])

        typeText(findChild(tab, "goalSearch"), "FIX")
        compare(titles(tab), ["Fix login bug"])
        keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace)
        typeText(findChild(tab, "goalSearch"), "docs ")  // not trimmed: no title has "docs "
        compare(titles(tab), [])
        tryCompare(findChild(tab, "emptyTitle"), "text", "No goals match these filters")
        compare(counts.text, "1 open · 1 completed · 4 total")
        tab.searchText = ""

        menus[0].activated(3)  // Bug Fix
        compare(titles(tab), ["Fix login bug"])
        menus[0].activated(0)
        menus[1].activated(3)  // Medium
        menus[2].activated(4)  // Cancelled
        compare(titles(tab), ["Refactor core"])
        compare(menus[2].displayText, "Cancelled")
        menus[1].activated(0)
        menus[2].activated(0)
        compare(titles(tab), ["Write docs", "Fix login bug", "Ship release", "Refactor core"])
    }

    function test_overdue_marks_and_labels() {
        TestCells.feedGoals(Providers.goals("goals-overdue"), sample)
        const tab = openTab("goals-overdue")
        tryCompare(tab.list, "count", 4)
        // The cards are complete once their rows have settled.
        tryVerify(() => findChild(tab.list.itemAtIndex(1), "labels") !== null)
        const late = tab.list.itemAtIndex(1)
        compare(findChild(late, "labels").text, "Bug Fix · Critical · In Progress")
        compare(findChild(late, "deadline").text, "Deadline: Jan 1, 2020 · OVERDUE")
        compare(findChild(late, "statusTile").border.color, Theme.error)
        compare(findChild(late, "statusIcon").name, "timelapse")
        const done = tab.list.itemAtIndex(2)
        compare(findChild(done, "deadline").text, "Deadline: Jan 1, 2020")
        compare(findChild(done, "statusTile").border.color, Theme.accent)
        verify(!findChild(tab.list.itemAtIndex(0), "deadline").visible)
    }

    function test_no_goals_yet() {
        TestCells.feedGoals(Providers.goals("goals-none"), [])
        const tab = openTab("goals-none")
        tryCompare(findChild(tab, "emptyTitle"), "text", "No goals yet")
    }

    function storedGoals(id) {
        const text = TestVault.readText("projects/" + id + "/goals.json")
        return text === "" ? [] : JSON.parse(text)
    }

    function historyTypes(id) {
        return TestVault.readText("projects/" + id + "/history.jsonl").trim().split("\n")
            .map(line => JSON.parse(line)).map(entry => entry.type + ": " + entry.message)
    }

    // Opens the editor (for the card at `index`, or a new goal), lets `fill`
    // change it, saves, and waits for the list to show the goals file written.
    function saveThroughEditor(tab, index, fill) {
        if (index < 0) {
            mouseClick(findChild(tab, "addGoal"))
        } else {
            // The view lays out the reloaded rows on its next frame.
            tryVerify(() => findChild(tab.list.itemAtIndex(index), "editGoal") !== null)
            mouseClick(findChild(tab.list.itemAtIndex(index), "editGoal"))
        }
        tryVerify(() => tab.editor !== null && tab.editor.opened)
        const editor = tab.editor
        fill(editor)
        mouseClick(editor.saveButton)
        tryCompare(tab, "editor", null)  // released once the save has ended
        tryCompare(tab.cell, "reloading", false)
        const stored = storedGoals(tab.projectId)
        compare(tab.list.count, stored.length)
        return stored
    }

    function test_editor_saves_and_keeps_completion_rules() {
        const id = "goals-vault"
        const tab = openTab(id)

        let goals = saveThroughEditor(tab, -1, editor => {
            compare(findChild(editor.header, "heading").text, "New Goal")
            compare([editor.type, editor.priority, editor.status], ["development", "medium", "open"])
            typeText(editor.titleField, "  Ship it  ")
            editor.statusMenu.activated(2)  // Completed
        })
        compare(goals.length, 1)
        compare(goals[0].title, "Ship it")
        compare(goals[0].status, "completed")
        const firstDone = goals[0].completed_at
        verify(firstDone !== null, "a goal saved as completed has a completion time")

        const card = tab.list.itemAtIndex(0)
        goals = saveThroughEditor(tab, 0, editor => {
            compare(findChild(editor.header, "heading").text, "Edit Goal")
            editor.titleField.text = "Ship it now"
        })
        compare(goals[0].completed_at, firstDone, "saving a completed goal again keeps its first time")
        verify(tab.list.itemAtIndex(0) === card, "an edited goal is updated in place, not rebuilt")
        compare(findChild(card, "title").text, "Ship it now")

        goals = saveThroughEditor(tab, 0, editor => editor.statusMenu.activated(0))  // Open
        compare(goals[0].completed_at, null)

        goals = saveThroughEditor(tab, 0, editor => editor.statusMenu.activated(2))
        verify(goals[0].completed_at !== null)

        compare(historyTypes(id), ["goalCreated: Updated goal: Ship it", "goalCreated: Updated goal: Ship it now",
                                   "goalCreated: Updated goal: Ship it now", "goalCompleted: Updated goal: Ship it now"])
        compare(tab.list.itemAtIndex(0).goal.status, "completed")
    }

    function test_save_failure_is_shown_in_the_editor() {
        const tab = openTab("goals-fail")
        mouseClick(findChild(tab, "addGoal"))
        tryVerify(() => tab.editor !== null && tab.editor.opened)
        const editor = tab.editor
        typeText(editor.titleField, "Ship")
        // A folder where the goals file belongs: neither read nor written.
        verify(TestVault.makeDirectory("projects/goals-fail/goals.json/blocked"))
        mouseClick(editor.saveButton)
        tryVerify(() => editor.errorText.startsWith("Saving the goal failed: "))
        verify(findChild(editor.footer, "dialogError").visible)
        verify(editor.opened, "the editor stays open with the typed goal")
        verify(!editor.busy)
        compare(editor.titleField.text, "Ship")
        editor.reject()
        tryCompare(tab, "editor", null)
    }

    function test_blank_title_is_refused_until_changed() {
        const tab = openTab("goals-blank")
        mouseClick(findChild(tab, "addGoal"))
        tryVerify(() => tab.editor !== null && tab.editor.opened)
        const editor = tab.editor
        typeText(editor.titleField, "   ")
        mouseClick(editor.saveButton)
        compare(editor.titleField.errorText, "A goal title is required.")
        verify(editor.opened)
        typeText(editor.titleField, "x")
        compare(editor.titleField.errorText, "")
        mouseClick(editor.cancelButton)
        tryCompare(tab, "editor", null)
        compare(TestVault.exists("projects/goals-blank/goals.json"), false)
    }

    function test_deadline_from_the_picker() {
        const tab = openTab("goals-deadline")
        mouseClick(findChild(tab, "addGoal"))
        tryVerify(() => tab.editor !== null && tab.editor.opened)
        const editor = tab.editor
        compare(findChild(editor.contentItem, "deadlineText").text, "No deadline")
        mouseClick(findChild(editor.contentItem, "pickDeadline"))
        tryVerify(() => editor.picker !== null && editor.picker.opened)
        const picker = editor.picker
        mouseClick(findChild(picker.contentItem, "nextMonth"))
        const cells = picker.grid.contentItem.children
        let fifteenth = null
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].inMonth && cells[i].day === 15) fifteenth = cells[i]
        }
        mouseClick(fifteenth)
        mouseClick(findChild(picker.footer, "confirmPick"))
        const today = ProjectTabsActions.deadlineRange().today
        const year = today.month === 12 ? today.year + 1 : today.year
        const month = today.month % 12 + 1
        compare(editor.deadline, ProjectTabsActions.deadlineText(year, month, 15))
        compare(ProjectTabsActions.dateParts(editor.deadline), { "year": year, "month": month, "day": 15 })
        verify(findChild(editor.contentItem, "deadlineText").text.startsWith("Due "))
        editor.reject()
        tryCompare(tab, "editor", null)
    }

    function test_menus_stand_side_by_side_from_520() {
        const tab = openTab("goals-layout")
        mouseClick(findChild(tab, "addGoal"))
        tryVerify(() => tab.editor !== null && tab.editor.opened)
        const editor = tab.editor
        compare(editor.width, 600)
        compare(editor.menus.columns, 3)
        compare(editor.typeMenu.width, editor.statusMenu.width)
        editor.width = 520 + editor.leftPadding + editor.rightPadding - 1
        compare(editor.menus.columns, 1)
        editor.reject()
        tryCompare(tab, "editor", null)
    }
}
