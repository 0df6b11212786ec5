import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "ProjectsPage"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }

    property var ids: ({})

    function init() {
        TestProjects.reset()
        ids = {}
    }

    // Three projects, created oldest first: Website (tagged api-client, uncommitted
    // changes, one overdue goal), Mobile ("A rapid prototype", 1 completed and 5
    // open goals), Thesis (no goals).
    function makeVault() {
        ids = {
            "Website": TestProjects.create("Website", {}, { "tags": "web, api-client", "uncommitted": true,
                                                            "goals": [{ "status": "open", "dueInDays": -1 }] }).id,
            "Mobile": TestProjects.create("Mobile", {}, {
                "description": "A rapid prototype",
                "goals": [{ "status": "completed" }, { "status": "open" }, { "status": "open" },
                          { "status": "open" }, { "status": "open" }, { "status": "open" }] }).id,
            "Thesis": TestProjects.create("Thesis").id
        }
    }

    function openProjects() {
        Providers.projects.invalidate()
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/projects" })
        waitForList()
        return router
    }

    function waitForList() {
        tryVerify(function() { return !Providers.projects.loading && !Providers.projects.reloading }, 5000)
    }

    // The names on the cards, top to bottom.
    function shownNames(page) {
        const list = findChild(page, "projectList")
        return Array.from(list.children).filter(function(item) { return item.project !== undefined })
                            .sort(function(a, b) { return a.y - b.y })
                            .map(function(card) { return card.project.name })
    }

    function card(page, name) {
        const found = findChild(page, "projectCard:" + name)
        verify(found, name)
        return found
    }

    function facts(cardItem) {
        const flow = findChild(cardItem, "facts")
        return Array.from(flow.children).filter(function(item) { return item.text !== undefined })
    }

    function test_search_data() {
        return [
            { tag: "tag and description", query: "API", names: ["Mobile", "Website"] },
            { tag: "spaces only", query: "   ", names: ["Thesis", "Mobile", "Website"] },
            { tag: "name, trimmed", query: " thes ", names: ["Thesis"] },
            { tag: "nothing", query: "zzz", names: [] }
        ]
    }

    function test_search(data) {
        makeVault()
        const page = openProjects().currentItem
        page.searchField.text = data.query
        compare(shownNames(page), data.names)
        const empty = findChild(page, "emptyState")
        compare(empty.visible, data.names.length === 0)
        if (empty.visible) {
            compare(findChild(empty, "heading").text, "No projects match your filters")
            compare(findChild(empty, "line").text, "Try a different search or filter.")
            // Right under the search row, not below the cards it filtered out.
            tryVerify(() => empty.mapToItem(page, 0, 0).y < page.searchField.mapToItem(page, 0, 0).y + 120)
        }
    }

    function test_filters_data() {
        return [
            { tag: "All", index: 0, names: ["Thesis", "Mobile", "Website"] },
            { tag: "Clean", index: 1, names: ["Thesis", "Mobile"] },
            { tag: "Changes", index: 2, names: ["Website"] },
            { tag: "Overdue", index: 3, names: ["Website"] },
            { tag: "In Progress", index: 4, names: [] },
            { tag: "Completed", index: 5, names: ["Mobile"] }
        ]
    }

    function test_filters(data) {
        makeVault()
        const page = openProjects().currentItem
        compare(page.filterBox.count, 6)
        compare(page.filterBox.textAt(data.index), data.tag)
        page.filterBox.currentIndex = data.index
        page.filterBox.activated(data.index)
        compare(shownNames(page), data.names)
    }

    function test_sort_direction() {
        makeVault()
        const page = openProjects().currentItem
        compare(page.sortButton.toolTipText, "Newest first")
        compare(page.sortButton.iconName, "arrow_downward")
        mouseClick(page.sortButton)
        compare(page.sortButton.toolTipText, "Oldest first")
        compare(page.sortButton.iconName, "arrow_upward")
        compare(shownNames(page), ["Website", "Mobile", "Thesis"])
    }

    function test_empty_vault() {
        const page = openProjects().currentItem
        const empty = findChild(page, "emptyState")
        verify(empty.visible)
        compare(empty.height, 180)
        compare(findChild(empty, "heading").text, "No projects yet")
        compare(findChild(empty, "line").text, "Create your first project to start versioning locally.")
    }

    function test_cards() {
        makeVault()
        const page = openProjects().currentItem

        // Uncommitted changes outrank the overdue goal: amber dot, red overdue count.
        const website = card(page, "Website")
        verify(Qt.colorEqual(findChild(website, "statusDot").color, "#F59E0B"))
        compare(findChild(website, "version").text, "v1.0.0")
        compare(findChild(website, "subtitle").text, TestProjects.folder("Website"))
        const websiteFacts = facts(website)
        compare(websiteFacts.map(function(f) { return f.text }).slice(0, 5),
                ["1 version", "1 open goals", "0 completed", "Completion 0%", "1 overdue"])
        verify(Qt.colorEqual(websiteFacts[4].color, "#EF4444"))
        verify(/^Modified [A-Z][a-z]{2} \d{1,2}, \d\d:\d\d$/.test(websiteFacts[5].text), websiteFacts[5].text)

        const mobile = card(page, "Mobile")
        verify(Qt.colorEqual(findChild(mobile, "statusDot").color, "#22C55E"))
        compare(findChild(mobile, "subtitle").text, "A rapid prototype")
        compare(facts(mobile).map(function(f) { return f.text }).slice(0, 4),
                ["1 version", "5 open goals", "1 completed", "Completion 17%"])
        compare(facts(mobile).length, 5, "no overdue fact without overdue goals")
    }

    // The card's lines keep the description; its tooltip has the full name and the folder.
    function test_card_tooltip_names_the_project_and_its_folder() {
        makeVault()
        const page = openProjects().currentItem
        const mobile = card(page, "Mobile")
        const tip = findChild(mobile, "cardTooltip")
        compare(tip.text, "Mobile\n" + TestProjects.folder("Mobile"))
        verify(!tip.visible)
        mouseMove(mobile, mobile.width / 2, mobile.height / 2)
        tryCompare(tip, "visible", true)
    }

    // The search has the keyboard: Down goes to the first card, Up and Down
    // from card to card, Enter opens a card; Enter in the search opens the
    // first project found.
    function test_keyboard_reaches_and_opens_projects() {
        makeVault()
        const router = openProjects()
        const page = router.currentItem
        tryVerify(() => page.searchField.activeFocus)
        keyClick(Qt.Key_Down)
        const names = shownNames(page)
        verify(card(page, names[0]).activeFocus)
        verify(findChild(card(page, names[0]), "focusRing").visible)
        keyClick(Qt.Key_Down)
        verify(card(page, names[1]).activeFocus)
        keyClick(Qt.Key_Up)
        verify(card(page, names[0]).activeFocus)
        keyClick(Qt.Key_Space)
        tryCompare(router, "busy", false)
        compare(router.currentItem.projectId, ids[names[0]])

        router.pop()
        tryCompare(router, "busy", false)
        page.searchField.forceActiveFocus()
        page.searchField.text = "prototype"
        tryCompare(page.listModel, "count", 1)
        keyClick(Qt.Key_Return)
        tryCompare(router, "busy", false)
        compare(router.currentItem.projectId, ids.Mobile)
    }

    function test_overdue_dot_without_changes() {
        TestProjects.create("Late", {}, { "goals": [{ "status": "inProgress", "dueInDays": -3 }] })
        const page = openProjects().currentItem
        verify(Qt.colorEqual(findChild(card(page, "Late"), "statusDot").color, "#EF4444"))
    }

    function test_opening_a_project_and_coming_back_reloads_the_list() {
        makeVault()
        const router = openProjects()
        const page = router.currentItem
        mouseClick(card(page, "Mobile"))
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof ProjectDetailPage)
        compare(router.currentItem.projectId, ids.Mobile)

        TestProjects.create("Added").id
        router.pop()
        tryCompare(router, "busy", false)
        waitForList()
        tryCompare(page.listModel, "count", 4)
        compare(shownNames(page)[0], "Added")
    }

    function test_new_project_opens_the_form_and_coming_back_reloads_the_list() {
        const router = openProjects()
        const page = router.currentItem
        mouseClick(findChild(page, "newProjectButton"))
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof CreateProjectPage)
        TestProjects.create("Added").id
        router.pop()
        tryCompare(router, "busy", false)
        tryCompare(page.listModel, "count", 1)
    }

    function test_a_damaged_project_is_listed_apart_and_can_be_deleted() {
        makeVault()
        TestProjects.write(TestVault.root, "projects/" + ids.Thesis + "/meta.json", "{ not json")
        Providers.damagedProjects.invalidate()
        const router = openProjects()
        const page = router.currentItem
        tryVerify(function() { return findChild(page, "damagedList").visible }, 5000)
        compare(shownNames(page), ["Mobile", "Website"])  // the others are listed as usual
        const damaged = findChild(findChild(page, "damagedList"), "reason")
        verify(damaged.text.indexOf("FormatException") === 0, damaged.text)

        mouseClick(findChild(page, "deleteButton"))
        const dialog = findChild(page, "confirmDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "continueButton"))
        tryVerify(function() { return !findChild(page, "damagedList").visible }, 5000)
        verify(!TestVault.exists("projects/" + ids.Thesis))
        compare(shownNames(page), ["Mobile", "Website"])
    }
}
