import QtQuick
import QtTest
import Kivo
import KivoTest

TestCase {
    id: testCase
    name: "AppShell"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }
    SignalSpy { id: labelSpy; signalName: "labelsVisibleChanged" }

    function init() {
        ShellState.sidebarCollapsed = false
        TestCells.feedNotifications(Providers.notifications, [])
    }

    function openAt(route, arg) {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/projects" })
        if (route !== "/projects") {
            router.replace(route, arg)
            tryCompare(router, "busy", false)
        }
        return router
    }

    function shellOf(router) {
        const shell = findChild(router.currentItem, "appShell")
        verify(shell, "the screen has a shell")
        return shell
    }

    function notifications(count) {
        const list = []
        for (let i = 0; i < count; ++i)
            list.push({ "kind": "informational", "title": "T" + i, "message": "M", "projectId": "p",
                        "projectName": "P", "date": "2024-03-12T10:00:00.000" })
        return list
    }

    function test_badge_and_tooltip_data() {
        return [
            { tag: "none", count: 0, failing: false, badge: "", tip: "Notifications" },
            { tag: "one", count: 1, failing: false, badge: "1", tip: "1 notification" },
            { tag: "twelve", count: 12, failing: false, badge: "12", tip: "12 notifications" },
            { tag: "hundred", count: 100, failing: false, badge: "99+", tip: "100 notifications" },
            { tag: "failed derivation", count: 5, failing: true, badge: "", tip: "Notifications" }
        ]
    }

    function test_badge_and_tooltip(data) {
        const bell = shellOf(openAt("/home")).titleBar.notificationButton
        TestCells.feedNotifications(Providers.notifications, notifications(data.count))
        if (data.failing)
            TestCells.fail(Providers.notifications, "broken goals file")
        tryVerify(function() { return !Providers.notifications.reloading })

        const badge = findChild(bell, "badge")
        compare(badge.visible, data.badge !== "")
        if (data.badge !== "")
            compare(bell.badgeText, data.badge)
        compare(bell.toolTipText, data.tip)
        verify(badge.width >= 16)
        // The bell keeps its size in the title bar, and the badge stays on it.
        compare([bell.width, bell.height], [52, 48])
        verify(badge.x + badge.width <= bell.width, badge.x + badge.width + " > " + bell.width)
    }

    function test_collapsed_sidebar_survives_navigation() {
        const router = openAt("/projects")
        const shell = shellOf(router)
        compare(shell.sidebar.width, 220)
        const toggle = findChild(shell, "sidebarToggle")
        compare(toggle.toolTipText, "Collapse sidebar")
        mouseClick(toggle)
        verify(shell.collapsed)
        verify(!shell.labelsVisible, "collapsing hides the labels at once")
        tryCompare(shell.sidebar, "width", 76)
        compare(toggle.toolTipText, "Expand sidebar")

        mouseClick(findChild(shell, "nav:Settings"))
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof SettingsPage)
        const next = shellOf(router)
        verify(next.collapsed)
        compare(next.sidebar.width, 76)
        verify(!next.labelsVisible)
    }

    function test_labels_appear_240_ms_after_expanding() {
        const shell = shellOf(openAt("/home"))
        const version = findChild(shell, "versionText")
        verify(shell.labelsVisible && version.visible)
        compare(version.text, "v1.0.0")

        labelSpy.target = shell
        shell.toggleSidebar()
        shell.toggleSidebar()  // expanding again: labels wait for the widening
        verify(!shell.labelsVisible)
        shell.toggleSidebar()  // collapsing within the 240 ms
        labelSpy.clear()
        wait(400)  // beyond the delay
        compare(labelSpy.count, 0, "collapsing again within 240 ms keeps the labels hidden")

        const expandedAt = Date.now()
        shell.toggleSidebar()
        verify(!shell.labelsVisible)
        tryVerify(function() { return shell.labelsVisible }, 2000)
        // The timer runs on the animation clock, which may run a frame ahead.
        verify(Date.now() - expandedAt >= 200, "the labels come once the sidebar has widened")
        verify(version.visible)
    }

    function test_navigation_rules() {
        // Home on the home dashboard does nothing.
        let router = openAt("/home")
        const home = router.currentItem
        mouseClick(findChild(shellOf(router), "nav:Home"))
        wait(50)
        compare(router.currentItem, home)

        // A project's screen marks Projects, which leads back to the list.
        router = openAt("/project", "p-1")
        let shell = shellOf(router)
        verify(findChild(shell, "nav:Projects").selected)
        verify(!findChild(shell, "nav:Home").selected)
        mouseClick(findChild(shell, "nav:Projects"))
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof ProjectsPage)
        compare(router.depth, 1)

        // Every destination replaces the stack: Settings chosen again and
        // again keeps one page, freed each time.
        for (let i = 0; i < 3; ++i) {
            mouseClick(findChild(shellOf(router), "nav:Settings"))
            tryCompare(router, "busy", false)
            verify(router.currentItem instanceof SettingsPage)
            compare(router.depth, 1)
        }
        mouseClick(findChild(shellOf(router), "nav:Home"))
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof HomePage)
        compare(router.depth, 1)
    }

    function choose(shell, command) {
        const palette = shell.commandPalette
        tryCompare(palette, "opened", true)
        compare(palette.title, "Command Palette")
        compare(palette.width, 480)
        mouseClick(findChild(palette.contentItem, "command:" + command))
        verify(!palette.visible || palette.exit.running, "the palette closes first")
    }

    function test_command_palette() {
        const router = openAt("/project", "p-1")

        keyClick(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
        wait(50)
        verify(!shellOf(router).commandPalette.visible, "Shift+Ctrl+K is not the shortcut")

        keyClick(Qt.Key_K, Qt.ControlModifier)
        choose(shellOf(router), "Go to Home")
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof HomePage, "Go to Home leaves a project")
        compare(router.depth, 1)

        keyClick(Qt.Key_K, Qt.MetaModifier)
        choose(shellOf(router), "Create New Project")
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof CreateProjectPage)
        compare(router.depth, 2)

        keyClick(Qt.Key_K, Qt.ControlModifier)
        choose(shellOf(router), "Open Settings")
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof SettingsPage)
        compare(router.depth, 1, "a sidebar destination replaces the stack")

        // Dismissing does nothing else: the Escape that closes the palette
        // does not also leave the pushed page below it.
        router.push("/create-project")
        tryCompare(router, "busy", false)
        const palette = shellOf(router).commandPalette
        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(palette, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(palette, "visible", false)
        wait(50)
        compare(router.depth, 2)

        // From the keyboard: the first row has the focus, the arrows move it
        // round the rows, Return runs the focused one.
        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(palette, "opened", true)
        const row = command => findChild(palette.contentItem, "command:" + command)
        verify(row("Go to Home").activeFocus)
        keyClick(Qt.Key_Up)
        verify(row("Open Settings").activeFocus, "up from the first row is the last")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        verify(row("Create New Project").activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(palette, "visible", false)
        tryCompare(router, "busy", false)
        verify(router.currentItem instanceof CreateProjectPage)
        compare(router.depth, 3)
    }
}
