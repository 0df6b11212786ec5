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
        compare(Qt.size(win.width, win.height), Qt.size(1280, 800))
        compare(Qt.size(win.minimumWidth, win.minimumHeight), Qt.size(960, 620))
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
        tryCompare(win, "width", 1280)
        compare(win.height, 800)
    }
}
