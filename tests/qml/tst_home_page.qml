import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "HomePage"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }

    Component {
        id: gridComponent
        DashboardStatGrid {}
    }

    function init() {
        TestProjects.reset()
    }

    // The dashboard over the vault as it is now, once the project list has loaded.
    function openHome() {
        Providers.projects.invalidate()
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/home" })
        tryVerify(function() { return !Providers.projects.loading && !Providers.projects.reloading }, 5000)
        return router.currentItem
    }

    function stat(page, label) {
        return findChild(findChild(page, "stat:" + label), "value").text
    }

    function insight(page, index) {
        const cards = Array.from(findChild(page, "insights").children).filter(function(item) { return item.tone !== undefined })
        const card = cards[index]
        return {
            "title": findChild(card, "title").text, "value": findChild(card, "value").text,
            "detail": findChild(card, "detail").text, "color": card.toneColor
        }
    }

    function test_empty_vault() {
        const page = openHome()
        for (const label of ["Projects", "Changes", "Open Goals", "Overdue", "Versions", "Due This Week"])
            compare(stat(page, label), "0", label)
        compare(stat(page, "Goal Completion"), "0%")

        compare(insight(page, 0).title, "WORKING TREE")
        compare(insight(page, 0).value, "All clean")
        compare(insight(page, 0).detail, "No uncommitted changes detected.")
        verify(Qt.colorEqual(insight(page, 0).color, "#22C55E"))
        compare(insight(page, 1).value, "On track")
        compare(insight(page, 1).detail, "0 goal(s) due this week.")
        verify(Qt.colorEqual(insight(page, 1).color, Theme.info))
        compare(insight(page, 2).title, "VERSION MOMENTUM")
        compare(insight(page, 2).value, "0 snapshots")
        compare(insight(page, 2).detail, "0% overall goal completion.")
    }

    function test_small_vault() {
        TestProjects.create("Alpha", {}, { "uncommitted": true,
                                           "goals": [{ "status": "open", "dueInDays": -2 }, { "status": "open", "dueInDays": 2 },
                                                     { "status": "inProgress" }, { "status": "completed" }] })
        TestProjects.create("Beta").id
        const page = openHome()

        compare(stat(page, "Projects"), "2")
        compare(stat(page, "Changes"), "1")
        compare(stat(page, "Open Goals"), "3")
        compare(stat(page, "Overdue"), "1")
        compare(stat(page, "Versions"), "2")
        compare(stat(page, "Goal Completion"), "25%")
        compare(stat(page, "Due This Week"), "1")

        compare(insight(page, 0).value, "1 with changes")
        compare(insight(page, 0).detail, "Review changes from the Projects page.")
        verify(Qt.colorEqual(insight(page, 0).color, "#F59E0B"))
        // The overdue goal wins over the one due this week.
        compare(insight(page, 1).value, "1 overdue")
        compare(insight(page, 1).detail, "Open Projects to review deadlines.")
        verify(Qt.colorEqual(insight(page, 1).color, "#EF4444"))
        compare(insight(page, 2).value, "2 snapshots")
        compare(insight(page, 2).detail, "25% overall goal completion.")
    }

    function test_damaged_index_shows_the_error() {
        TestVault.makeDirectory("projects")
        TestProjects.write(TestVault.root, "index.json", "{not json")
        const page = openHome()
        const error = findChild(page, "errorText")
        verify(error.visible)
        verify(error.text.startsWith("Error: Exception: Project index is corrupted: "), error.text)
        verify(!findChild(page, "dashboard").visible)
    }

    function test_stat_cards_wrap_by_width_data() {
        return [
            { tag: "1200 wide", width: 1200, columns: 7, rows: [7] },
            { tag: "1150 wide", width: 1150, columns: 4, rows: [4, 3] },
            { tag: "800 wide", width: 800, columns: 4, rows: [4, 3] },
            { tag: "760 wide", width: 760, columns: 2, rows: [2, 2, 2, 1] }
        ]
    }

    function test_stat_cards_wrap_by_width(data) {
        const grid = createTemporaryObject(gridComponent, testCase, { "width": data.width })
        compare(grid.columns, data.columns)
        const rows = Array.from(grid.children[0].children).filter(function(item) { return item instanceof Row })
        compare(rows.map(function(row) { return Array.from(row.children).filter(function(c) { return c.label }).length }), data.rows)
        // The last, shorter row is centred.
        const last = rows[rows.length - 1]
        compare(last.x, (data.width - last.width) / 2)
    }
}
