import QtQuick
import QtTest
import Kivo

// A test case over the project screen: opens a project's screen in a router
// of the window's size and finds the screen's parts.
TestCase {
    id: screenCase
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: routerComponent
        AppRouter { width: screenCase.width; height: screenCase.height }
    }

    // The screen of project `id`, pushed over the dashboard (its record may
    // still be loading), in a router of the window's size or of `size`
    // ({ width, height }).
    function openProject(id, size) {
        const router = createTemporaryObject(routerComponent, screenCase, { "initialRoute": "/home" })
        if (size) {
            router.width = size.width
            router.height = size.height
        }
        router.push("/project", id)
        tryCompare(router, "busy", false)
        return router.currentItem
    }

    // A control of a dialog, in its content, header or buttons.
    function inDialog(dialog, name) {
        return findChild(dialog.contentItem, name) ?? findChild(dialog.footer, name) ?? findChild(dialog.header, name)
    }

    function headerOf(page) {
        tryVerify(() => findChild(page, "projectHeader") !== null, 5000, "the project layout is shown")
        return findChild(page, "projectHeader")
    }
}
