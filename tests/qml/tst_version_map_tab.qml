import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "VersionMapTab"
    width: 1400
    height: 700
    visible: true
    when: windowShown

    Component {
        id: tabComponent
        VersionMapTab {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy { id: compareSpy; signalName: "compareRequested" }
    SignalSpy { id: rollbackSpy; signalName: "rollbackRequested" }

    function version(text, extra) {
        return Object.assign({ "version": text, "message": "Snapshot " + text, "createdAt": "2024-03-05T14:07:09.120",
                               "completedGoalIds": [], "tags": [], "authorNote": null, "fileCount": 12,
                               "totalSizeBytes": 2048 }, extra ?? {})
    }

    // A tab over `versions`, for a project whose current version is `current`.
    function openTab(id, versions, current) {
        TestCells.feedVersions(Providers.versions(id), versions)
        const tab = createTemporaryObject(tabComponent, testCase,
                                          { "project": { "id": id, "currentVersion": current } })
        tryCompare(tab.boxes, "count", versions.length)
        compareSpy.target = tab
        rollbackSpy.target = tab
        compareSpy.clear()
        rollbackSpy.clear()
        return tab
    }

    function box(tab, index) { return tab.boxes.itemAt(index) }

    // Where `item` shows in the map area.
    function onScreen(tab, item) { return item.mapToItem(tab.mapArea, 0, 0, item.width, item.height) }
    function centreOf(rect) { return Qt.point(rect.x + rect.width / 2, rect.y + rect.height / 2) }
    function nodeAt(tab, index) { return centreOf(onScreen(tab, box(tab, index).node)) }
    // Whether version `index`'s node shows in the part of the map the
    // details panel leaves free.
    function nodeVisible(tab, index) {
        const at = nodeAt(tab, index)
        const right = tab.detailsPanel.item ? onScreen(tab, tab.detailsPanel.item).x : tab.mapArea.width
        return at.x > 0 && at.x < right && at.y > 0 && at.y < tab.mapArea.height
    }

    function select(tab, index) {
        mouseClick(tab.mapArea, nodeAt(tab, index).x, nodeAt(tab, index).y)
        tryVerify(() => tab.detailsPanel.item !== null && tab.detailsPanel.item.index === index)
        return tab.detailsPanel.item
    }

    function versionList(count) {
        return Array.from({ length: count }, (_, i) => version("1." + Math.floor(i / 100) + "." + (i % 100)))
    }

    // The labels that show lie apart from each other, in their full font size.
    function verifyLabelsApart(tab) {
        let previous = null
        let shown = 0
        for (let i = 0; i < tab.boxes.count; ++i) {
            const label = box(tab, i).label
            if (!label.visible) continue
            ++shown
            compare(label.font.pixelSize, AppTypography.titleMedium.font.pixelSize)
            const rect = onScreen(tab, label)
            if (previous !== null)
                verify(rect.x >= previous.x + previous.width, "label " + i + " clears the one before")
            previous = rect
        }
        return shown
    }

    function test_single_version_is_first_and_latest() {
        const tab = openTab("map-one", [version("1.0.0")], "1.0.0")
        compare(findChild(tab, "countChip").text, "1 snapshots")
        compare(findChild(tab.canvas, "baseLine").width, 0, "one version: a line of no length")
        verify(nodeVisible(tab, 0))
        verify(nodeAt(tab, 0).x < tab.mapArea.width / 4, "a single version shows at the left")
        const only = box(tab, 0)
        verify(findChild(only, "latestMarker").visible)
        compare(only.label.text, "v1.0.0")

        const panel = select(tab, 0)
        verify(nodeVisible(tab, 0))
        verify(!panel.compareButton.visible)
        compare(panel.rollbackButton.text, "Current version")
        verify(!panel.rollbackButton.enabled)
        compare(panel.statusChip.text, "Current")
        verify(!findChild(panel, "tagsCaption").visible)
        verify(!findChild(panel, "noteCaption").visible)
        verify(!findChild(panel, "completedGoals").visible)
    }

    // A long history opens fitted: every node in view, labels apart and in
    // full size, the newest and the current among them. Selecting a version
    // keeps it and every other node clear of the details panel.
    function test_long_history_fits_and_stays_legible_data() {
        return [
            { tag: "400 in a narrow view", count: 400, width: 700 },
            { tag: "400 in a wide view", count: 400, width: 1400 },
            { tag: "three", count: 3, width: 1000 }
        ]
    }
    function test_long_history_fits_and_stays_legible(data) {
        const list = versionList(data.count)
        const tab = openTab("map-long-" + data.count, list, list[Math.floor(data.count / 2)].version)
        tab.width = data.width
        // Every node in view, labels apart, and the versions that matter
        // most among them.
        const checkAll = labelled => {
            for (let i = 0; i < data.count; ++i) verify(nodeVisible(tab, i), "node " + i + " in view")
            verify(verifyLabelsApart(tab) >= Math.min(3, data.count))
            for (const index of labelled) verify(box(tab, index).label.visible, "version " + index + " labelled")
        }
        const current = Math.floor(data.count / 2)
        tryVerify(() => nodeVisible(tab, 0) && nodeVisible(tab, data.count - 1))
        checkAll([current, data.count - 1])
        if (data.count < 10) verify(box(tab, 1).label.visible, "few versions are all labelled")

        // The selected version comes first where labels crowd.
        select(tab, data.count - 2)
        checkAll([data.count - 2])

        // Zoomed in and off, "Fit all" brings every version back.
        for (let i = 0; i < 6; ++i) mouseClick(findChild(tab, "zoomIn"))
        verify(!nodeVisible(tab, 0))
        mouseClick(findChild(tab, "fitAll"))
        checkAll([data.count - 2])
    }

    // The card follows the pointer, stays inside the map on every side and
    // goes when the pointer leaves.
    function test_hover_card_follows_the_pointer_inside_the_map() {
        const tab = openTab("map-hover", [version("1.0.0", { "tags": ["ui", "beta"] }), version("1.1.0"),
                                          version("1.2.0")], "1.2.0")
        const card = tab.hoverCard
        verify(!card.visible)
        const restingSize = box(tab, 0).node.width
        for (const index of [0, 2]) {
            const at = nodeAt(tab, index)
            mouseMove(tab.mapArea, at.x + 3, at.y + 2)
            tryCompare(tab, "hoveredVersion", list(tab)[index])
            verify(card.visible)
            const shown = onScreen(tab, card)
            verify(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= tab.mapArea.width
                   && shown.y + shown.height <= tab.mapArea.height, "the card stays inside the map")
            verify(Math.abs(centreOf(shown).x - at.x) < card.width, "the card is beside the pointer")
            verify(!(at.x > shown.x && at.x < shown.x + shown.width && at.y > shown.y
                     && at.y < shown.y + shown.height), "the card leaves the pointer free")
        }
        tryVerify(() => box(tab, 2).node.width > restingSize, 1000, "the hovered node grows")
        const at = nodeAt(tab, 0)
        mouseMove(tab.mapArea, at.x, at.y)
        tryCompare(tab, "hoveredVersion", "1.0.0")
        verify(card.height >= 145 && card.height <= 170)
        compare(findChild(card, "tagLine").text, "#ui  #beta")
        compare(findChild(card, "size").text, "12 files · 2.0 KB")
        mouseMove(tab.mapArea, at.x, 5)
        tryCompare(tab, "hoveredVersion", "")
        verify(!card.visible)
        mouseMove(tab.mapArea, at.x, at.y)
        tryCompare(tab, "hoveredVersion", "1.0.0")
        mouseMove(testCase, testCase.width - 1, 1)  // out of the map
        tryCompare(tab, "hoveredVersion", "")
        verify(!card.visible)
    }

    function list(tab) {
        const texts = []
        for (let i = 0; i < tab.versions.count; ++i) texts.push(tab.versions.get(i).version)
        return texts
    }

    // "Go to version" selects and centres a version; an unknown one says so.
    function test_jump_to_a_version() {
        const tab = openTab("map-jump", versionList(400), "1.3.99")
        mouseClick(findChild(tab, "zoomIn"))
        for (let i = 0; i < 30; ++i) mouseClick(findChild(tab, "zoomIn"))
        keySequence("Ctrl+G")
        verify(tab.jumpField.activeFocus)
        keyClick("v"); keyClick("1"); keyClick("."); keyClick("0"); keyClick("."); keyClick("7")
        keyClick(Qt.Key_Return)
        compare(tab.selectedVersion, "1.0.7")
        compare(tab.jumpField.errorText, "")
        tryVerify(() => nodeVisible(tab, 7))
        const panelLeft = onScreen(tab, tab.detailsPanel.item).x
        fuzzyCompare(nodeAt(tab, 7).x, (panelLeft - tab.geometry.panelGap) / 2, 2, "centred in the part left free")

        tab.jumpField.selectAll()
        keyClick("9"); keyClick(".")
        keyClick("9")
        keyClick(Qt.Key_Return)
        compare(tab.jumpField.errorText, "No version 9.9")
        compare(tab.selectedVersion, "1.0.7", "the selection stays")

        // Fitted, the view stays so: every version shows, the one typed too.
        keySequence("Ctrl+0")
        tryVerify(() => nodeVisible(tab, 0) && nodeVisible(tab, 399))
        tab.jumpField.selectAll()
        keyClick("1"); keyClick("."); keyClick("3"); keyClick("."); keyClick("9"); keyClick("9")
        keyClick(Qt.Key_Return)
        compare(tab.selectedVersion, "1.3.99")
        verify(nodeVisible(tab, 0) && nodeVisible(tab, 399))
    }

    function test_details_panel_buttons() {
        const tab = openTab("map-panel", [
            version("1.0.0", { "tags": ["release"], "authorNote": "Cut before the freeze.",
                               "completedGoalIds": ["g1", "g2"] }),
            version("1.1.0"), version("2.0.0")], "1.1.0")

        let panel = select(tab, 1)  // the current version
        compare(panel.statusChip.text, "Current")
        compare(panel.rollbackButton.text, "Current version")
        verify(!panel.rollbackButton.enabled)
        compare(panel.compareButton.text, "Compare with v1.0.0")
        mouseClick(panel.compareButton)
        compare(compareSpy.count, 1)
        compare(Array.from(compareSpy.signalArguments[0]), ["1.1.0", "1.0.0"])

        // "Compare with…": the working folder, then the other versions newest
        // first; each comparison names the newer state first.
        mouseClick(panel.compareWithButton)
        const menu = panel.compareMenu
        tryCompare(menu, "opened", true)
        const labels = []
        for (let i = 0; i < menu.count; ++i)
            labels.push(menu.itemAt(i).text)
        compare(labels, ["Working folder", "v2.0.0", "v1.0.0"])
        for (const [item, expected] of [[0, ["", "1.1.0"]], [1, ["2.0.0", "1.1.0"]], [2, ["1.1.0", "1.0.0"]]]) {
            if (!menu.opened)
                mouseClick(panel.compareWithButton)
            tryCompare(menu, "opened", true)
            mouseClick(menu.itemAt(item))
            compare(Array.from(compareSpy.signalArguments[compareSpy.count - 1]), expected)
        }
        tryCompare(menu, "opened", false)

        panel = select(tab, 2)  // latest, not current
        compare(panel.statusChip.text, "Latest")
        compare(panel.rollbackButton.text, "Roll back to v2.0.0")
        verify(panel.rollbackButton.enabled)
        mouseClick(panel.rollbackButton)
        compare(rollbackSpy.count, 1)
        compare(Array.from(rollbackSpy.signalArguments[0]), ["2.0.0"])

        panel = select(tab, 0)  // neither: no chip, no compare
        verify(!panel.statusChip.visible)
        verify(!panel.compareButton.visible)
        verify(findChild(panel, "tagsCaption").visible)
        verify(findChild(panel, "noteCaption").visible)
        verify(findChild(panel, "completedGoals").visible)

        mouseClick(findChild(panel, "closeDetails"))
        compare(tab.selectedVersion, "")
        tryCompare(tab.detailsPanel, "item", null)
    }

    function test_selection_of_a_version_no_longer_listed_is_kept_without_panel() {
        const id = "map-gone"
        const tab = openTab(id, [version("1.0.0"), version("1.1.0")], "1.0.0")
        select(tab, 1)
        const kept = tab.boxes.itemAt(0)
        TestCells.feedVersions(Providers.versions(id), [version("1.0.0")])
        tryCompare(tab.boxes, "count", 1)
        verify(tab.boxes.itemAt(0) === kept, "the version that stays keeps its box")
        compare(tab.selectedVersion, "1.1.0")
        compare(tab.detailsPanel.item, null)
        TestCells.feedVersions(Providers.versions(id), [version("1.0.0"), version("1.1.0")])
        tryVerify(() => tab.detailsPanel.item !== null)
    }

    function test_zoom_limits_wheel_pan_and_reset() {
        const tab = openTab("map-zoom", [version("1.0.0"), version("1.1.0")], "1.0.0")
        const spread = () => nodeAt(tab, 1).x - nodeAt(tab, 0).x
        const resting = spread()
        const zoomIn = findChild(tab, "zoomIn")
        const zoomOut = findChild(tab, "zoomOut")
        mouseClick(zoomIn)
        fuzzyCompare(spread() / resting, 1.18, 1e-6)
        mouseClick(zoomOut)
        fuzzyCompare(spread() / resting, 1.18 * 0.85, 1e-6)
        for (let i = 0; i < 10; ++i) mouseClick(zoomIn)
        fuzzyCompare(tab.zoomScale, 2.5, 1e-6, "zooming in stops at 2.5 times")
        for (let i = 0; i < 60; ++i) mouseClick(zoomOut)
        fuzzyCompare(tab.zoomScale, tab.geometry.minScale, 1e-9, "zooming out stops at the least scale")

        mouseClick(findChild(tab, "resetView"))
        compare(tab.zoomScale, 1)
        mouseWheel(tab.mapArea, 500, 300, 0, 120)
        fuzzyCompare(tab.zoomScale, 1.1, 1e-6)
        mouseWheel(tab.mapArea, 500, 300, 0, 0)  // no vertical delta zooms out
        fuzzyCompare(tab.zoomScale, 1.1 * 0.91, 1e-6)

        // Dragging pans along the line; the line stays where it is.
        mouseClick(findChild(tab, "resetView"))
        const before = nodeAt(tab, 0)
        mouseDrag(tab.mapArea, 700, 100, -150, -60)
        verify(nodeAt(tab, 0).x < before.x, "dragging pans the map")
        compare(nodeAt(tab, 0).y, before.y)
        mouseClick(findChild(tab, "resetView"))
        compare(nodeAt(tab, 0), before)
    }

    function test_empty_list() {
        const tab = openTab("map-empty", [], "1.0.0")
        tryVerify(() => findChild(tab, "emptyText").visible)
        verify(!findChild(tab, "countChip").visible)
    }

    function someNodeInView(tab) {
        for (let i = 0; i < tab.boxes.count; ++i)
            if (nodeVisible(tab, i)) return true
        return false
    }

    function test_zoom_drag_and_prune_keep_a_node_in_view() {
        const list = versionList(12)
        const tab = openTab("map-many", list, "1.0.11")
        for (let i = 0; i < 12; ++i) mouseClick(findChild(tab, "zoomIn"))
        verify(someNodeInView(tab), "at the largest scale")
        mouseDrag(tab.mapArea, 400, 100, 600, 0)
        verify(someNodeInView(tab), "a drag far past the start is pulled back")
        mouseDrag(tab.mapArea, 700, 100, -900, 0)
        verify(someNodeInView(tab))
        TestCells.feedVersions(Providers.versions("map-many"), list.slice(0, 2))
        tryCompare(tab.boxes, "count", 2)
        tryVerify(() => someNodeInView(tab), 2000, "a prune while panned leaves nodes in view")
    }

    // Tab reaches each version, oldest first, and pans the map to it; Enter
    // selects it; Home and End go to the ends, Left and Right to the
    // neighbours; a screen reader hears its number, date and message.
    function test_keyboard_reaches_and_selects_versions() {
        const tab = openTab("map-keys", versionList(12), "1.0.11")
        mouseClick(findChild(tab, "resetView"))  // scale 1: the oldest out of view
        verify(!nodeVisible(tab, 0))
        box(tab, 0).forceActiveFocus(Qt.TabFocusReason)
        verify(nodeVisible(tab, 0), "the focused version is in view")
        verify(findChild(box(tab, 0), "focusRing").visible)
        compare(box(tab, 0).Accessible.name, "Version 1.0.0, Mar 5, 2024 14:07, Snapshot 1.0.0")
        keyClick(Qt.Key_Tab)
        verify(box(tab, 1).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => tab.detailsPanel.item !== null && tab.detailsPanel.item.index === 1)
        box(tab, 1).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_End)
        verify(box(tab, 11).activeFocus)
        verify(nodeVisible(tab, 11), "the newest is in view, clear of the panel")
        keyClick(Qt.Key_Left)
        verify(box(tab, 10).activeFocus)
        keyClick(Qt.Key_Home)
        verify(box(tab, 0).activeFocus)
        verify(nodeVisible(tab, 0))
    }
}
