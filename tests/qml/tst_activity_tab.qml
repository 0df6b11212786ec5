import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "ActivityTab"
    width: 900
    height: 600
    visible: true
    when: windowShown

    Component {
        id: tabComponent
        ActivityTab {
            width: testCase.width
            height: testCase.height
        }
    }

    function openTab(id) {
        return createTemporaryObject(tabComponent, testCase, { "projectId": id })
    }

    function test_entries_in_the_given_order_with_stored_type_names() {
        const id = "activity-fed"
        TestCells.feedHistory(Providers.history(id), [
            { "id": "2", "type": "goalCompleted", "timestamp": "2024-03-05T14:07:09.120", "message": "Updated goal: Ship" },
            { "id": "1", "type": "commit", "timestamp": "2024-03-04T08:00:00.000", "message": "Committed 1.1.0" }
        ])
        const tab = openTab(id)
        tryCompare(tab.list, "count", 2)
        // The cards are complete once their rows have settled.
        tryVerify(() => findChild(tab.list.itemAtIndex(0), "message") !== null)
        const first = tab.list.itemAtIndex(0)
        compare(findChild(first, "message").text, "Updated goal: Ship")
        compare(findChild(first, "details").text, "goalCompleted · Mar 5, 2024 · 14:07:09")
        compare(findChild(tab.list.itemAtIndex(1), "details").text, "commit · Mar 4, 2024 · 08:00:00")
        verify(!findChild(tab, "emptyText").visible)
    }

    function test_empty_and_failed_history() {
        const empty = openTab("activity-none")  // no log at all in the vault
        tryVerify(() => findChild(empty, "emptyText").visible)
        verify(!empty.list.visible)

        TestCells.fail(Providers.history("activity-broken"), "History is unreadable")
        const failed = openTab("activity-broken")
        const error = findChild(failed, "errorText")
        tryVerify(() => error.visible)
        compare(error.text, "Exception: History is unreadable")
    }

    // 250 goal saves write 250 history entries; the tab shows the newest 200.
    function test_long_log_shows_the_newest_200() {
        const id = "activity-long"
        let saved = 0
        let failure = ""
        let goalId = ""
        const next = () => ProjectTabsActions.saveGoal(id, { "title": "Step " + (saved + 1) }, goalId, (error, result) => {
            if (error !== "") { failure = error; return }
            goalId = result
            saved += 1
            if (saved < 250) next()
        })
        next()
        tryVerify(() => saved === 250 || failure !== "", 60000)
        compare(failure, "")

        const tab = openTab(id)
        tryCompare(tab.list, "count", 200)
        const messageAt = row => {
            const message = findChild(tab.list.itemAtIndex(row), "message")
            return message ? message.text : null
        }
        tryVerify(() => messageAt(0) === "Updated goal: Step 250", 5000, messageAt(0))
        tab.list.positionViewAtEnd()
        tryVerify(() => messageAt(199) === "Updated goal: Step 51", 5000, messageAt(199))
    }
}
