import QtQuick
import QtTest
import Kivo

TestCase {
    id: testCase
    name: "BrutalButton"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        BrutalButton { x: 50; y: 50; text: "Commit"; iconName: "commit" }
    }

    SignalSpy { id: clicks; signalName: "clicked" }

    function make(properties) {
        const button = createTemporaryObject(buttonComponent, testCase, properties ?? {})
        clicks.target = button
        clicks.clear()
        return button
    }

    function test_press_moves_onto_the_shadow_and_release_runs_the_action() {
        const button = make()
        const box = findChild(button, "box")
        const shadow = findChild(button, "shadow")
        compare(shadow.opacity, 1)
        compare(shadow.x, 3)
        compare(shadow.y, 3)

        mousePress(button)
        verify(button.pressed)
        tryCompare(box, "x", 3)
        compare(box.y, 3)
        tryCompare(shadow, "opacity", 0)
        compare(clicks.count, 0)
        mouseRelease(button)
        compare(clicks.count, 1)
        tryCompare(box, "x", 0)
        tryCompare(shadow, "opacity", 1)
    }

    function test_dragging_away_cancels() {
        const button = make()
        mousePress(button)
        mouseMove(button, button.width + 40, button.height + 40)
        verify(!button.pressed)
        mouseRelease(button, button.width + 40, button.height + 40)
        compare(clicks.count, 0)
        tryCompare(findChild(button, "box"), "x", 0)
        tryCompare(findChild(button, "shadow"), "opacity", 1)
    }

    function test_keyboard_focus_and_activation() {
        const button = make()
        const ring = findChild(button, "focusRing")
        verify(!ring.visible)
        button.forceActiveFocus(Qt.TabFocusReason)
        verify(button.visualFocus)
        // Around the box, on the page: it shows on an accent button too.
        verify(ring.visible)
        verify(Qt.colorEqual(ring.border.color, Theme.accent))
        verify(ring.width > findChild(button, "box").width)
        keyClick(Qt.Key_Space)
        compare(clicks.count, 1)
        keyClick(Qt.Key_Return)
        compare(clicks.count, 2)
    }

    function test_disabled_is_dimmed_without_shadow_and_reacts_to_nothing() {
        const button = make({ "enabled": false })
        verify(Qt.colorEqual(findChild(button, "box").color, Theme.accent))
        verify(button.opacity < 0.5)
        compare(findChild(button, "shadow").opacity, 0)
        mouseClick(button)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(clicks.count, 0)
    }

    function test_variants_and_loading() {
        const primary = make()
        verify(Qt.colorEqual(findChild(primary, "box").color, Theme.accent))
        verify(Qt.colorEqual(primary.foregroundColor, "#FFFFFF"))
        const outline = make({ "variant": "outline" })
        verify(Qt.colorEqual(findChild(outline, "box").color, Theme.surface))
        compare(outline.foregroundColor, Theme.text)
        const danger = make({ "variant": "danger" })
        verify(Qt.colorEqual(findChild(danger, "box").color, "#DC2626"))

        const busy = make({ "loading": true })
        verify(findChild(busy, "spinner").visible)
        verify(!findChild(busy, "icon").visible)
        mouseClick(busy)
        compare(clicks.count, 1, "a loading button with an action stays enabled")
    }
}
