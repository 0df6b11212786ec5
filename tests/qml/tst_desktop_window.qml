import QtQuick
import QtQuick.Window
import QtTest
import Kivo

TestCase {
    id: testCase
    name: "DesktopWindow"
    when: windowShown

    Component {
        id: windowComponent
        Window {}
    }

    function test_splash_then_working_phase() {
        const win = createTemporaryObject(windowComponent, testCase)
        win.showMaximized()
        DesktopWindow.init(win)
        verify(win.visible)
        verify(win.flags & Qt.FramelessWindowHint)
        verify(!DesktopWindow.isMaximized, "init leaves the maximised state")
        compare(Qt.size(win.width, win.height), Qt.size(520, 420))
        compare(Qt.size(win.minimumWidth, win.minimumHeight), Qt.size(520, 420))
        compare(win.x, win.screen.virtualX + (win.screen.desktopAvailableWidth - 520) / 2)
        verify(!DesktopWindow.isResizable, "the splash keeps its size")

        // 1280 × 800, no smaller than 960 × 620, but never larger than the
        // screen's free area (the offscreen screen is 800 × 800).
        const areaWidth = win.screen.desktopAvailableWidth
        const areaHeight = win.screen.desktopAvailableHeight
        const workingWidth = Math.min(1280, areaWidth)
        DesktopWindow.restoreNormalWindow()
        compare(Qt.size(win.width, win.height), Qt.size(workingWidth, Math.min(800, areaHeight)))
        compare(Qt.size(win.minimumWidth, win.minimumHeight), Qt.size(Math.min(960, areaWidth), Math.min(620, areaHeight)))
        verify(DesktopWindow.isResizable)
        // A move or resize reported after the button is up must not start
        // one that follows the pointer with no button held.
        verify(!DesktopWindow.startDragging())
        verify(!DesktopWindow.startResizing(Qt.RightEdge | Qt.BottomEdge))

        DesktopWindow.toggleMaximize()
        tryVerify(function() { return DesktopWindow.isMaximized })
        verify(!DesktopWindow.isResizable)
        DesktopWindow.toggleMaximize()
        tryVerify(function() { return !DesktopWindow.isMaximized })
        tryCompare(win, "width", workingWidth)
        compare(win.height, Math.min(800, areaHeight))
    }
}
