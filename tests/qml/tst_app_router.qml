import QtQuick
import QtTest
import Kivo

TestCase {
    id: testCase
    name: "AppRouter"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: 800; height: 600 }
    }

    function createRouter(initialRoute) {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": initialRoute })
        verify(router)
        return router
    }

    function test_route_table_data() {
        return [
            { tag: "/", name: "/", arg: undefined, page: SplashPage, transition: "fade" },
            { tag: "/home", name: "/home", arg: undefined, page: HomePage, transition: "fade" },
            { tag: "/projects", name: "/projects", arg: undefined, page: ProjectsPage, transition: "fade" },
            { tag: "/create-project", name: "/create-project", arg: undefined, page: CreateProjectPage, transition: "slide" },
            { tag: "/project", name: "/project", arg: "3f2b-id", page: ProjectDetailPage, transition: "slide" },
            { tag: "/settings", name: "/settings", arg: "ignored", page: SettingsPage, transition: "slide" },
            { tag: "/nope", name: "/nope", arg: "ignored", page: HomePage, transition: "fade" },
            { tag: "/Settings", name: "/Settings", arg: undefined, page: HomePage, transition: "fade" },
            { tag: "/settings/", name: "/settings/", arg: undefined, page: HomePage, transition: "fade" },
            { tag: "(empty)", name: "", arg: undefined, page: HomePage, transition: "fade" }
        ]
    }

    function test_route_table(data) {
        const router = createRouter("/projects")
        router.push(data.name, data.arg)
        const page = router.currentItem
        verify(page instanceof data.page, String(page))
        compare(page.router, router)
        compare(router.resolve(data.name, data.arg).transition, data.transition)
        if (data.name === "/project")
            compare(page.projectId, "3f2b-id")

        // The entering page starts transparent; only a slide starts offset to the right.
        compare(page.opacity, 0)
        compare(page.x, data.transition === "slide" ? 0.04 * router.width : 0)
        tryCompare(router, "busy", false)
        compare(page.opacity, 1)
        compare(page.x, 0)
        compare(router.depth, 2)
    }

    function test_pop_runs_the_slide_backwards() {
        const router = createRouter("/home")
        router.push("/settings")
        tryCompare(router, "busy", false)
        const leaving = router.currentItem
        router.pop()
        tryVerify(function() { return leaving && leaving.x > 0 && leaving.opacity < 1 }, 1000,
                  "the leaving page moves right while fading out")
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
        verify(router.currentItem instanceof HomePage)
        compare(router.currentItem.opacity, 1)
    }

    function test_replace_and_clear() {
        const router = createRouter("/home")
        router.replace("/projects")
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
        verify(router.currentItem instanceof ProjectsPage)

        router.push("/project", "a")
        router.push("/settings")
        tryCompare(router, "busy", false)
        compare(router.depth, 3)
        router.pushAndClear("/home")
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
        verify(router.currentItem instanceof HomePage)
        router.pop()
        compare(router.depth, 1, "the last page stays")
    }

    function test_back_keys_and_button_leave_a_pushed_page_data() {
        return [
            { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "Alt+Left", key: Qt.Key_Left, modifiers: Qt.AltModifier },
            { tag: "back button", button: Qt.BackButton }
        ]
    }

    function test_back_keys_and_button_leave_a_pushed_page(data) {
        const router = createRouter("/home")
        router.forceActiveFocus()
        router.push("/settings")
        tryCompare(router, "busy", false)
        compare(router.depth, 2)
        const press = function() {
            if (data.button !== undefined)
                mouseClick(router, 400, 300, data.button)
            else
                keyClick(data.key, data.modifiers)
        }
        press()
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
        verify(router.currentItem instanceof HomePage)
        press()  // the last page stays
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
    }

    function test_splash_hands_over_to_home_without_a_way_back() {
        const shownAt = Date.now()
        const router = createRouter("/")
        verify(router.currentItem instanceof SplashPage)
        tryVerify(function() { return router.currentItem instanceof HomePage }, 5000)
        // About 1.6 s; the timer runs on the animation clock, which may run a frame ahead.
        verify(Date.now() - shownAt >= 1550, "the splash stays for 1.6 s")
        tryCompare(router, "busy", false)
        compare(router.depth, 1)
    }

    function test_splash_left_early_does_not_navigate() {
        const router = createRouter("/")
        router.replace("/projects")
        wait(1900)
        verify(router.currentItem instanceof ProjectsPage)
        compare(router.depth, 1)
    }
}
