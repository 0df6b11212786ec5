import QtQuick
import QtQuick.Controls.Basic

// Named routes over a stack of pages. Every page is built with `router` (this
// object) so it can navigate; "/project" pages also get `projectId`. A page
// enters with its route's transition (fade or slide) and leaves with the same
// effect run backwards. Navigate only through the functions below.
Item {
    id: router

    // The route shown first, without a transition.
    property string initialRoute: "/"

    readonly property alias depth: stack.depth
    readonly property alias currentItem: stack.currentItem
    readonly property alias busy: stack.busy

    readonly property int fadeDuration: 250
    readonly property int slideDuration: 280
    // A sliding page starts this fraction of its width to the right.
    readonly property real slideOffset: 0.04

    // Matched in this order by exact, case-sensitive name.
    readonly property var routes: [
        { "name": "/", "page": splashPage, "transition": "fade" },
        { "name": "/home", "page": homePage, "transition": "fade" },
        { "name": "/projects", "page": projectsPage, "transition": "fade" },
        { "name": "/create-project", "page": createProjectPage, "transition": "slide", "takesFolder": true },
        { "name": "/project", "page": projectDetailPage, "transition": "slide", "takesProjectId": true },
        { "name": "/settings", "page": settingsPage, "transition": "slide" }
    ]

    // The page component, transition kind ("fade" or "slide") and initial
    // properties of route `name` with argument `arg`; any other name resolves
    // as "/home" and its argument is ignored.
    function resolve(name, arg) {
        for (const route of routes) {
            if (route.name !== name)
                continue
            const properties = { "router": router }
            if (route.takesProjectId)
                properties.projectId = typeof arg === "string" ? arg : ""
            if (route.takesFolder && typeof arg === "string")
                properties.initialFolder = arg
            return { "component": route.page, "transition": route.transition, "properties": properties }
        }
        return resolve("/home")
    }

    // Opens route `name` on top of the current page.
    function push(name, arg) {
        const route = _prepareEnter(name, arg)
        stack.push(route.component, route.properties)
        _transitions.push(route.transition)
    }

    // Opens route `name` in place of the current page.
    function replace(name, arg) {
        const route = _prepareEnter(name, arg)
        stack.replace(route.component, route.properties)
        _transitions[_transitions.length - 1] = route.transition
    }

    // Opens route `name` and removes every other page.
    function pushAndClear(name) {
        const route = _prepareEnter(name, undefined)
        stack.replace(null, route.component, route.properties)
        _transitions = [route.transition]
    }

    // Escape, Alt+Left and the mouse's back button leave a pushed page. Keys
    // reach the router only when no open dialog or menu (which has the focus)
    // took them first.
    focus: true
    Keys.onPressed: function(event) {
        const back = (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier)
                     || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier)
                     || event.key === Qt.Key_Back
        if (back && stack.depth > 1) {
            pop()
            event.accepted = true
        }
    }
    // Above the pages, which take every press; it takes the back button's only.
    MouseArea {
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.BackButton
        onClicked: router.pop()
    }

    // Leaves the current page, running its entrance backwards; the last page stays.
    function pop() {
        if (stack.depth <= 1)
            return
        const leaving = _transitions.pop()
        stack.popExit = leaving === "slide" ? slideOut : fadeOut
        stack.pop()
    }

    // Transition kind of each page on the stack, bottom first.
    property var _transitions: []

    // The page below stays visible, unchanged, until the entering page covers it.
    function _prepareEnter(name, arg) {
        const route = resolve(name, arg)
        const slide = route.transition === "slide"
        stack.pushEnter = stack.replaceEnter = slide ? slideIn : fadeIn
        stack.pushExit = stack.replaceExit = slide ? holdSlide : holdFade
        return route
    }

    StackView {
        id: stack
        anchors.fill: parent
        popEnter: Transition {}
    }

    Component.onCompleted: {
        const route = resolve(initialRoute, undefined)
        stack.push(route.component, route.properties, StackView.Immediate)
        _transitions = [route.transition]
    }

    Transition {
        id: fadeIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: router.fadeDuration }
    }
    Transition {
        id: fadeOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: router.fadeDuration }
    }
    Transition {
        id: slideIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: router.slideDuration }
        NumberAnimation {
            property: "x"; from: router.slideOffset * stack.width; to: 0
            duration: router.slideDuration; easing.type: Easing.OutCubic
        }
    }
    // The ease-out cubic entrance run backwards is an ease-in cubic exit.
    Transition {
        id: slideOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: router.slideDuration }
        NumberAnimation {
            property: "x"; from: 0; to: router.slideOffset * stack.width
            duration: router.slideDuration; easing.type: Easing.InCubic
        }
    }
    Transition {
        id: holdFade
        PauseAnimation { duration: router.fadeDuration }
    }
    Transition {
        id: holdSlide
        PauseAnimation { duration: router.slideDuration }
    }

    Component { id: splashPage; SplashPage {} }
    Component { id: homePage; HomePage {} }
    Component { id: projectsPage; ProjectsPage {} }
    Component { id: createProjectPage; CreateProjectPage {} }
    Component { id: projectDetailPage; ProjectDetailPage {} }
    Component { id: settingsPage; SettingsPage {} }
}
