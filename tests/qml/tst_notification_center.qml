import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "NotificationCenter"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }
    Component {
        id: windowArea
        Item {}
    }
    Component {
        id: centerComponent
        NotificationCenter {}
    }

    readonly property var sample: [
        { "kind": "overdue", "title": "Ship the beta", "message": "Deadline passed on Mar 11, 2024.",
          "projectId": "p-42", "projectName": "Atlas", "date": "2024-03-11T00:00:00.000" },
        { "kind": "informational", "title": "New snapshot created", "message": "Fix the parser",
          "projectId": "p-7", "projectName": "Borealis", "date": "2024-03-12T09:30:00.000" }
    ]

    function openCenter() {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/home" })
        const shell = findChild(router.currentItem, "appShell")
        mouseClick(shell.titleBar.notificationButton)
        tryCompare(shell.notificationCenter, "opened", true)
        return { "router": router, "center": shell.notificationCenter }
    }

    function test_empty_state() {
        TestCells.feedNotifications(Providers.notifications, [])
        const center = openCenter().center
        tryCompare(center, "mode", "empty")
        verify(findChild(center.contentItem, "errorText").visible === false)
        verify(!center.list.visible)
        compare(findChild(center.header, "refreshButton").toolTipText, "Refresh notifications")
        const close = findChild(center.footer, "closeButton")
        compare(close.text, "Close")
        mouseClick(close)
        tryCompare(center, "visible", false)
    }

    function test_tap_opens_the_project_and_back_returns() {
        TestCells.feedNotifications(Providers.notifications, sample)
        const opened = openCenter()
        tryCompare(opened.center, "mode", "list")
        tryCompare(opened.center.list, "count", 2)
        const tile = opened.center.list.itemAtIndex(0)
        compare(tile.notification.projectId, "p-42")
        // A deadline shows as a day; an event keeps its time.
        compare(findChild(tile, "date").text, " \u00b7 Mar 11")
        compare(findChild(opened.center.list.itemAtIndex(1), "date").text, " \u00b7 Mar 12, 09:30")
        mouseClick(tile)
        tryCompare(opened.center, "visible", false)
        tryCompare(opened.router, "busy", false)
        verify(opened.router.currentItem instanceof ProjectDetailPage)
        compare(opened.router.currentItem.projectId, "p-42")
        opened.router.pop()
        tryCompare(opened.router, "busy", false)
        verify(opened.router.currentItem instanceof HomePage)
    }

    function test_refresh_keeps_the_list_until_the_new_one_arrives() {
        TestCells.feedNotifications(Providers.notifications, sample)
        const center = openCenter().center
        tryCompare(center.list, "count", 2)
        const kept = center.list.itemAtIndex(0)
        TestCells.feedNotifications(Providers.notifications, sample.slice(0, 1))
        verify(Providers.notifications.reloading)
        compare(center.mode, "list")
        compare(center.list.count, 2)
        tryCompare(center.list, "count", 1)
        verify(center.list.itemAtIndex(0) === kept, "the notification that stays keeps its tile")
    }

    function test_failure_text() {
        TestCells.fail(Providers.notifications, "Goals file is damaged")
        const center = openCenter().center
        tryCompare(center, "mode", "error")
        const text = findChild(center.contentItem, "errorText")
        verify(text.visible)
        compare(text.text, "Unable to load notifications: Exception: Goals file is damaged")
    }

    function test_content_box_size_data() {
        return [
            { tag: "1280x800", width: 1280, height: 800, boxWidth: 560, boxHeight: 576 },
            { tag: "960x620", width: 960, height: 620, boxWidth: 560, boxHeight: 446.4 },
            { tag: "small", width: 300, height: 400, boxWidth: 360, boxHeight: 360 },
            { tag: "tall", width: 1920, height: 1200, boxWidth: 560, boxHeight: 680 }
        ]
    }

    function test_content_box_size(data) {
        const area = createTemporaryObject(windowArea, testCase, { "width": data.width, "height": data.height })
        const center = createTemporaryObject(centerComponent, testCase, { "router": area, "parent": area })
        center.open()
        tryCompare(center, "opened", true)
        compare(center.contentBox.width, data.boxWidth)
        compare(center.contentBox.height, data.boxHeight)
    }
}
