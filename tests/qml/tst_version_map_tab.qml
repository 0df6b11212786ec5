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

    // Where `item` shows in the map area, with the view's zoom and pan applied.
    function onScreen(tab, item) { return item.mapToItem(tab.mapArea, 0, 0, item.width, item.height) }
    function centreOf(rect) { return Qt.point(rect.x + rect.width / 2, rect.y + rect.height / 2) }

    // The nodes sit on the base line, which runs from the middle of the first
    // box to the middle of the last.
    function verifyNodesOnTheLine(tab, count) {
        const line = onScreen(tab, findChild(tab.canvas, "baseLine"))
        for (let i = 0; i < count; ++i)
            fuzzyCompare(centreOf(onScreen(tab, box(tab, i).node)).y, centreOf(line).y, 0.5)
        fuzzyCompare(line.x, centreOf(onScreen(tab, box(tab, 0))).x, 0.5)
        fuzzyCompare(line.x + line.width, centreOf(onScreen(tab, box(tab, count - 1))).x, 0.5)
    }

    function select(tab, index) {
        mouseClick(box(tab, index).node)
        tryVerify(() => tab.detailsPanel.item !== null && tab.detailsPanel.item.index === index)
        return tab.detailsPanel.item
    }

    function test_single_version_is_first_and_latest() {
        const tab = openTab("map-one", [version("1.0.0")], "1.0.0")
        compare(findChild(tab, "countChip").text, "1 snapshots")
        compare(findChild(tab.canvas, "baseLine").width, 0, "one version: a line of no length")
        verifyNodesOnTheLine(tab, 1)
        const only = box(tab, 0)
        const shown = onScreen(tab, only)
        verify(shown.x > 0 && shown.y > 0 && shown.x + shown.width < tab.mapArea.width
               && shown.y + shown.height < tab.mapArea.height, "the box shows whole at the top left")
        verify(findChild(only, "latestMarker").visible)
        compare(findChild(only, "versionLabel").text, "v1.0.0")

        const panel = select(tab, 0)
        verify(!panel.compareButton.visible)
        compare(panel.rollbackButton.text, "Current version")
        verify(!panel.rollbackButton.enabled)
        compare(panel.statusChip.text, "Current")
        verify(!findChild(panel, "tagsCaption").visible)
        verify(!findChild(panel, "noteCaption").visible)
        verify(!findChild(panel, "completedGoals").visible)
        verify(!findChild(only.previewCard, "tagLine").visible)
    }

    function test_three_versions_canvas_and_boxes_data() {
        return [
            { tag: "narrow view", width: 1000 },
            { tag: "wide view", width: 2000 }
        ]
    }

    // Boxes run left to right in version order without overlapping; the
    // canvas (what the user can pan over) holds them all, and fills a view
    // wider than they need.
    function test_three_versions_canvas_and_boxes(data) {
        const tab = openTab("map-three", [version("1.0.0"), version("1.1.0"), version("2.0.0")], "1.1.0")
        tab.width = data.width
        for (let i = 0; i < 2; ++i) {
            const left = onScreen(tab, box(tab, i))
            verify(left.x + left.width < onScreen(tab, box(tab, i + 1)).x, "box " + i + " lies left of the next")
        }
        verifyNodesOnTheLine(tab, 3)
        const last = onScreen(tab, box(tab, 2))
        const canvasRight = onScreen(tab, tab.canvas).x + tab.canvas.width
        verify(canvasRight > last.x + last.width, "the canvas holds every box")
        verify(canvasRight >= tab.mapArea.width - 2 * tab.geometry.margin, "the canvas fills the view")
        verify(!findChild(box(tab, 1), "latestMarker").visible)
        verify(findChild(box(tab, 2), "latestMarker").visible)
        compare(findChild(tab, "countChip").text, "3 snapshots")
    }

    function test_hover_grows_the_node_and_shows_the_preview() {
        const tab = openTab("map-hover", [version("1.0.0", { "tags": ["ui", "beta"] }), version("1.1.0")], "1.1.0")
        const first = box(tab, 0)
        verify(!first.previewCard.visible)
        const restingSize = first.node.width
        mouseMove(first, 120, 200)
        tryCompare(tab, "hoveredVersion", "1.0.0")
        tryVerify(() => first.node.width > restingSize, 1000, "the hovered node grows")
        verify(first.previewCard.visible)
        verify(first.previewCard.height >= 145 && first.previewCard.height <= 170)
        compare(findChild(first.previewCard, "tagLine").text, "#ui  #beta")
        compare(findChild(first.previewCard, "size").text, "12 files · 2.0 KB")
        mouseMove(tab, 5, 5)
        tryCompare(tab, "hoveredVersion", "")
        tryCompare(first.node, "width", restingSize)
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

    // How many times as large as at first the first box shows (its width on
    // screen over `restingWidth`).
    function shownScale(tab, restingWidth) { return onScreen(tab, box(tab, 0)).width / restingWidth }

    function test_zoom_limits_pan_and_reset() {
        const tab = openTab("map-zoom", [version("1.0.0"), version("1.1.0")], "1.0.0")
        const resting = onScreen(tab, box(tab, 0))
        const origin = onScreen(tab, tab.canvas)
        const zoomIn = findChild(tab, "zoomIn")
        const zoomOut = findChild(tab, "zoomOut")
        mouseClick(zoomIn)
        fuzzyCompare(shownScale(tab, resting.width), 1.18, 1e-6)
        mouseClick(zoomOut)
        fuzzyCompare(shownScale(tab, resting.width), 1.18 * 0.85, 1e-6)
        for (let i = 0; i < 10; ++i) mouseClick(zoomIn)
        fuzzyCompare(shownScale(tab, resting.width), 2.5, 1e-6, "zooming in stops at 2.5 times")
        for (let i = 0; i < 20; ++i) mouseClick(zoomOut)
        fuzzyCompare(shownScale(tab, resting.width), 0.55, 1e-6, "zooming out stops at 0.55 times")

        // Dragging pans; a zoom step scales about the view's centre.
        mouseClick(findChild(tab, "resetView"))
        mouseDrag(tab.mapArea, 700, 380, -150, -60)
        const panned = onScreen(tab, box(tab, 0))
        verify(panned.x < resting.x && panned.y < resting.y, "dragging pans the map")
        const centre = Qt.point(tab.mapArea.width / 2, tab.mapArea.height / 2)
        mouseClick(zoomIn)
        const zoomed = onScreen(tab, box(tab, 0))
        fuzzyCompare(zoomed.x - centre.x, (panned.x - centre.x) * 1.18, 1)
        fuzzyCompare(zoomed.y - centre.y, (panned.y - centre.y) * 1.18, 1)

        // Reset view shows the map as it was at first.
        mouseDrag(tab.mapArea, 700, 380, 80, 40)
        mouseClick(findChild(tab, "resetView"))
        compare(onScreen(tab, box(tab, 0)), resting)
    }

    function test_wheel_steps() {
        const tab = openTab("map-wheel", [version("1.0.0")], "1.0.0")
        const restingWidth = onScreen(tab, box(tab, 0)).width
        mouseWheel(tab.mapArea, 500, 300, 0, 120)
        fuzzyCompare(shownScale(tab, restingWidth), 1.1, 1e-6)
        mouseWheel(tab.mapArea, 500, 300, 0, 0)  // no vertical delta zooms out
        fuzzyCompare(shownScale(tab, restingWidth), 1.1 * 0.91, 1e-6)
        mouseWheel(tab.mapArea, 500, 300, 0, -120)
        fuzzyCompare(shownScale(tab, restingWidth), 1.1 * 0.91 * 0.91, 1e-6)
    }

    function test_empty_list() {
        const tab = openTab("map-empty", [], "1.0.0")
        tryVerify(() => findChild(tab, "emptyText").visible)
        verify(!findChild(tab, "countChip").visible)
    }

    // Whether some version's node lies inside the map area.
    function someNodeInView(tab) {
        for (let i = 0; i < tab.boxes.count; ++i) {
            const node = centreOf(onScreen(tab, box(tab, i).node))
            if (node.x > 0 && node.x < tab.mapArea.width && node.y > 0 && node.y < tab.mapArea.height)
                return true
        }
        return false
    }

    function test_the_map_opens_on_the_newest_and_keeps_a_node_in_view() {
        const list = Array.from({ length: 12 }, (_, i) => version("1." + i + ".0"))
        const tab = openTab("map-many", list, "1.11.0")
        // The newest version shows at the right end, not the oldest at the left.
        tryVerify(() => onScreen(tab, box(tab, 11)).x + onScreen(tab, box(tab, 11)).width <= tab.mapArea.width)
        verify(onScreen(tab, box(tab, 0)).x < 0)

        for (let i = 0; i < 2; ++i) mouseClick(findChild(tab, "zoomIn"))
        verify(someNodeInView(tab), "two zoom steps keep the versions in view")
        for (let i = 0; i < 10; ++i) mouseClick(findChild(tab, "zoomIn"))
        verify(someNodeInView(tab), "at the largest scale too")

        // A drag far past the end is pulled back.
        mouseDrag(tab.mapArea, 400, 200, 600, 300)
        verify(someNodeInView(tab))
        mouseDrag(tab.mapArea, 700, 380, -900, -350)
        verify(someNodeInView(tab))

        // A prune while panned leaves nodes in view.
        TestCells.feedVersions(Providers.versions("map-many"), list.slice(0, 2))
        tryCompare(tab.boxes, "count", 2)
        tryVerify(() => someNodeInView(tab))
    }

    // Tab reaches each version, oldest first, and pans the map to it; Enter
    // selects it; a screen reader hears its number, date and message.
    function test_keyboard_reaches_and_selects_versions() {
        const list = Array.from({ length: 12 }, (_, i) => version("1." + i + ".0"))
        const tab = openTab("map-keys", list, "1.11.0")
        tryVerify(() => onScreen(tab, box(tab, 0)).x < 0, 2000, "the oldest starts out of view")
        box(tab, 0).forceActiveFocus(Qt.TabFocusReason)
        const first = onScreen(tab, box(tab, 0))
        verify(first.x >= 0 && first.x + first.width <= tab.mapArea.width, "the focused version is in view")
        verify(findChild(box(tab, 0), "focusRing").visible)
        compare(box(tab, 0).Accessible.name, "Version 1.0.0, Mar 5, 2024 14:07, Snapshot 1.0.0")
        keyClick(Qt.Key_Tab)
        verify(box(tab, 1).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => tab.detailsPanel.item !== null && tab.detailsPanel.item.index === 1)
    }
}
