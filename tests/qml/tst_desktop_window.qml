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

        DesktopWindow.restoreNormalWindow()
        // 1280 × 800, no smaller than 960 × 620, none of it larger than the screen.
        const availableWidth = win.screen.desktopAvailableWidth
        const availableHeight = win.screen.desktopAvailableHeight
        const working = Qt.size(Math.min(1280, availableWidth), Math.min(800, availableHeight))
        compare(Qt.size(win.width, win.height), working)
        compare(Qt.size(win.minimumWidth, win.minimumHeight),
                Qt.size(Math.min(960, availableWidth), Math.min(620, availableHeight)))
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
        tryCompare(win, "width", working.width)
        compare(win.height, working.height)
    }
}
