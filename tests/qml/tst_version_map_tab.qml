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

    function select(tab, index) {
        mouseClick(box(tab, index).node)
        tryVerify(() => tab.detailsPanel.item !== null && tab.detailsPanel.item.index === index)
        return tab.detailsPanel.item
    }

    function test_single_version_is_first_and_latest() {
        const tab = openTab("map-one", [version("1.0.0")], "1.0.0")
        compare(findChild(tab, "countChip").text, "1 snapshots")
        compare(tab.canvas.width, 1360)
        const line = findChild(tab.canvas, "baseLine")
        compare(line.x, 140)
        compare(line.width, 0)
        const only = box(tab, 0)
        compare(Qt.point(only.x, only.y), Qt.point(20, 20))
        compare(Qt.rect(only.node.x, only.node.y, only.node.width, only.node.height), Qt.rect(104, 178, 24, 24))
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
            { tag: "narrow view", width: 1000, canvasWidth: 970 },
            { tag: "wide view", width: 2000, canvasWidth: 1960 }
        ]
    }

    function test_three_versions_canvas_and_boxes(data) {
        const tab = openTab("map-three", [version("1.0.0"), version("1.1.0"), version("2.0.0")], "1.1.0")
        tab.width = data.width
        compare(tab.canvas.width, data.canvasWidth)
        const line = findChild(tab.canvas, "baseLine")
        compare(line.x + line.width, 720)
        compare(line.y + line.height / 2, 210)
        compare(box(tab, 2).x, 600)
        verify(!findChild(box(tab, 1), "latestMarker").visible)
        verify(findChild(box(tab, 2), "latestMarker").visible)
        compare(findChild(tab, "countChip").text, "3 snapshots")
    }

    function test_hover_grows_the_node_and_shows_the_preview() {
        const tab = openTab("map-hover", [version("1.0.0", { "tags": ["ui", "beta"] }), version("1.1.0")], "1.1.0")
        const first = box(tab, 0)
        verify(!first.previewCard.visible)
        mouseMove(first, 120, 200)
        tryCompare(tab, "hoveredVersion", "1.0.0")
        tryCompare(first.node, "width", 32)
        compare(first.node.x, 104)
        verify(first.previewCard.visible)
        verify(first.previewCard.height >= 145 && first.previewCard.height <= 170)
        compare(findChild(first.previewCard, "tagLine").text, "#ui  #beta")
        compare(findChild(first.previewCard, "size").text, "12 files · 2.0 KB")
        mouseMove(tab, 5, 5)
        tryCompare(tab, "hoveredVersion", "")
        tryCompare(first.node, "width", 24)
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

    function test_zoom_limits_pan_and_reset() {
        const tab = openTab("map-zoom", [version("1.0.0"), version("1.1.0")], "1.0.0")
        const zoomIn = findChild(tab, "zoomIn")
        const zoomOut = findChild(tab, "zoomOut")
        mouseClick(zoomIn)
        fuzzyCompare(tab.canvas.scale, 1.18, 1e-9)
        for (let i = 0; i < 10; ++i) mouseClick(zoomIn)
        compare(tab.canvas.scale, 2.5)
        for (let i = 0; i < 20; ++i) mouseClick(zoomOut)
        compare(tab.canvas.scale, 0.55)

        mouseClick(findChild(tab, "resetView"))
        mouseDrag(tab.mapArea, 700, 380, -150, -60)
        verify(tab.canvas.x < 0 && tab.canvas.y < 0, "dragging pans the canvas")
        mouseClick(zoomIn)
        compare(Qt.point(tab.canvas.x, tab.canvas.y), Qt.point(0, 0))
        fuzzyCompare(tab.canvas.scale, 1.18, 1e-9)

        mouseDrag(tab.mapArea, 700, 380, 80, 40)
        mouseClick(findChild(tab, "resetView"))
        compare(tab.canvas.scale, 1)
        compare(Qt.point(tab.canvas.x, tab.canvas.y), Qt.point(0, 0))
    }

    function test_wheel_steps() {
        const tab = openTab("map-wheel", [version("1.0.0")], "1.0.0")
        mouseWheel(tab.mapArea, 500, 300, 0, 120)
        fuzzyCompare(tab.canvas.scale, 1.1, 1e-9)
        mouseWheel(tab.mapArea, 500, 300, 0, 0)  // no vertical delta zooms out
        fuzzyCompare(tab.canvas.scale, 1.1 * 0.91, 1e-9)
        mouseWheel(tab.mapArea, 500, 300, 0, -120)
        fuzzyCompare(tab.canvas.scale, 1.1 * 0.91 * 0.91, 1e-9)
    }

    function test_empty_list() {
        const tab = openTab("map-empty", [], "1.0.0")
        tryVerify(() => findChild(tab, "emptyText").visible)
        verify(!findChild(tab, "countChip").visible)
    }
}
